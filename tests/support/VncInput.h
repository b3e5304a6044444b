#pragma once

#include <QLocalSocket>
#include <QPoint>
#include <QString>

// Pointer and keyboard through a VNC server's UNIX socket (no authentication), as a viewer
// sends them: keys are X keysyms after the layout, so Ctrl+Shift+2 on a US layout is
// "ctrl+shift+at".
class VncInput {
public:
    explicit VncInput(const QString& socketPath);

    bool isConnected() const { return m_isConnected; }
    void move(QPoint at);
    void click(QPoint at);
    // Press at `from`, move there in steps, release at `to`.
    void drag(QPoint from, QPoint to);
    // Names joined by "+": "ctrl", "shift", "alt", "super", "Escape", "Return", "at", or one
    // character.
    void key(const QString& combination);
    // The two halves of `key`: the last press is sent as `press` returns, so a benchmark can
    // start its clock at the moment a user's hot key is complete.
    void press(const QString& combination);
    void release(const QString& combination);

private:
    bool handshake();
    bool readExactly(char* data, qint64 size);
    void pointer(quint8 buttons, QPoint at);
    void sendKey(bool down, quint32 keysym);

    QLocalSocket m_socket;
    bool m_isConnected = false;
};
