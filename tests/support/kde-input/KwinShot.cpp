#include "KwinShot.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

namespace KwinShot {

QImage workspace()
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    QDBusMessage reply;
    {
        // The call holds a copy of the pipe's writing end: it must be gone before the reading,
        // which ends when KWin closes its own.
        QDBusMessage call = QDBusMessage::createMethodCall("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                                           "org.kde.KWin.ScreenShot2", "CaptureWorkspace");
        call << QVariantMap {{"native-resolution", true}, {"include-cursor", false}}
             << QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1]));
        ::close(pipe[1]);
        reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    }
    if (reply.type() != QDBusMessage::ReplyMessage) {
        ::close(pipe[0]);
        return {};
    }
    QByteArray data;
    char chunk[65536];
    for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
        data.append(chunk, got);
    ::close(pipe[0]);
    if (reply.arguments().isEmpty())
        return {};
    // The results say how the raw pixels are laid out.
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    const int width = results.value("width").toInt();
    const int height = results.value("height").toInt();
    const int stride = results.value("stride").toInt();
    const auto format = QImage::Format(results.value("format").toInt());
    if (width <= 0 || height <= 0 || data.size() < qsizetype(stride) * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format).copy();
}

}
