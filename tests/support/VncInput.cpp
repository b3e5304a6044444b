/*
 * Speaks just enough RFB over a local socket to inject pointer and key events. The constructor
 * connects and finishes the handshake before it returns; after that the public calls come down to
 * pointer() and sendKey(), which write one fixed-size message each and wait for it to leave.
 * Pauses are blocking sleeps, so no event loop is needed.
 */
#include "VncInput.h"

#include <QMap>
#include <QThread>
#include <QtEndian>

namespace {

// The pause after each event, so the compositor sees a human-like sequence.
constexpr int eventPauseMs = 20;

quint32 keysym(const QString& name)
{
    static const QMap<QString, quint32> named {
        {"ctrl", 0xffe3},  {"shift", 0xffe1},     {"alt", 0xffe9},  {"super", 0xffeb},
        {"Return", 0xff0d}, {"Escape", 0xff1b},   {"Tab", 0xff09},  {"BackSpace", 0xff08},
        {"at", 0x40},       {"exclam", 0x21},     {"space", 0x20},
    };
    if (named.contains(name))
        return named.value(name);
    // A Latin-1 character's code is its own keysym ("a" is 0x61); an unknown longer name gives 0.
    return name.size() == 1 ? name.at(0).unicode() : 0;
}

QList<quint32> keysyms(const QString& combination)
{
    QList<quint32> syms;
    for (const QString& name : combination.split('+'))
        syms << keysym(name);
    return syms;
}

}

VncInput::VncInput(const QString& socketPath)
{
    m_socket.connectToServer(socketPath);
    m_isConnected = m_socket.waitForConnected(5000) && handshake();
}

bool VncInput::readExactly(char* data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        // Waits only when nothing is buffered, so the 5 seconds limit each silence, not the whole
        // read.
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(5000))
            return false;
        got += m_socket.read(data + got, size - got);
    }
    return true;
}

// RFB 3.8 with security type "none", a shared session; the framebuffer is never asked for.
bool VncInput::handshake()
{
    char version[12];
    if (!readExactly(version, 12))
        return false;
    m_socket.write("RFB 003.008\n");
    char count = 0;
    if (!readExactly(&count, 1) || count == 0)
        return false;
    // Through quint8, because a plain char may be signed and a count above 127 would turn
    // negative.
    QByteArray types(quint8(count), 0);
    if (!readExactly(types.data(), types.size()) || !types.contains('\x01'))
        return false;
    m_socket.write("\x01", 1);
    char result[4];
    if (!readExactly(result, 4) || qFromBigEndian<quint32>(result) != 0)
        return false;
    m_socket.write("\x01", 1);
    char serverInit[24];
    if (!readExactly(serverInit, 24))
        return false;
    // The last four bytes hold the name's length; the name is read off to complete the handshake.
    QByteArray name(qFromBigEndian<quint32>(serverInit + 20), 0);
    return readExactly(name.data(), name.size());
}

void VncInput::pointer(quint8 buttons, QPoint at)
{
    char event[6] = {5, char(buttons)};
    qToBigEndian<quint16>(quint16(at.x()), event + 2);
    qToBigEndian<quint16>(quint16(at.y()), event + 4);
    m_socket.write(event, sizeof event);
    m_socket.waitForBytesWritten(1000);
    QThread::msleep(eventPauseMs);
}

void VncInput::sendKey(bool down, quint32 sym)
{
    char event[8] = {4, char(down ? 1 : 0), 0, 0};
    qToBigEndian<quint32>(sym, event + 4);
    m_socket.write(event, sizeof event);
    m_socket.waitForBytesWritten(1000);
}

void VncInput::move(QPoint at)
{
    pointer(0, at);
}

void VncInput::click(QPoint at)
{
    pointer(0, at);
    pointer(1, at);
    pointer(0, at);
}

void VncInput::drag(QPoint from, QPoint to)
{
    pointer(0, from);
    pointer(1, from);
    constexpr int steps = 10;
    // Multiplies before dividing: from (0,0) to (100,50), step 3 is (300,150) / 10 = (30,15).
    for (int i = 1; i <= steps; ++i)
        pointer(1, from + (to - from) * i / steps);
    pointer(0, to);
}

void VncInput::key(const QString& combination)
{
    press(combination);
    QThread::msleep(eventPauseMs);
    release(combination);
}

void VncInput::press(const QString& combination)
{
    const QList<quint32> syms = keysyms(combination);
    for (qsizetype i = 0; i < syms.size(); ++i) {
        if (i > 0)
            QThread::msleep(eventPauseMs);
        sendKey(true, syms[i]);
    }
}

void VncInput::release(const QString& combination)
{
    // Released in reverse, so modifiers named first stay down until the main key is up.
    const QList<quint32> syms = keysyms(combination);
    for (auto sym = syms.rbegin(); sym != syms.rend(); ++sym) {
        sendKey(false, *sym);
        QThread::msleep(eventPauseMs);
    }
}
