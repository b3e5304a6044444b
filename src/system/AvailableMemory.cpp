/*
 * Scans /proc/meminfo line by line until the MemAvailable entry turns up, then converts its
 * kilobytes to bytes.
 */
#include "system/AvailableMemory.h"

#include <QByteArray>
#include <QFile>

namespace AvailableMemory {

qint64 bytes()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    // A blank line would still hold its newline, so an empty result means end or error.
    for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine()) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        return fields.size() >= 2 ? fields[1].toLongLong() * 1024 : 0; // given in kB
    }
    return 0;
}

}
