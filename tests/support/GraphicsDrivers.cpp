/*
 * Lists the graphics libraries a process has loaded, by matching the file paths in its /proc maps
 * against one pattern.
 */
#include "GraphicsDrivers.h"

#include <QFile>
#include <QRegularExpression>

QStringList graphicsDriversMappedBy(pid_t pid)
{
    static const QRegularExpression driver(QStringLiteral(
        "/dri/[^/]+_dri\\.so$|/lib(EGL|GLX)_[^/]+\\.so|/libgbm\\.so|/wayland-graphics-integration-client/|/xcbglintegrations/"));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList found;
    // An entry with the message, not an empty list, so that an unreadable process cannot pass for
    // one without drivers.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(the maps of %1 could not be read)").arg(pid)};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // Anonymous memory and entries such as [heap] have no path.
        const qsizetype pathStart = line.indexOf('/');
        if (pathStart < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(pathStart));
        // A library is usually mapped in several pieces, each with its own line.
        if (driver.match(path).hasMatch() && !found.contains(path))
            found << path;
    }
    return found;
}
