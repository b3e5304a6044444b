#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Resident set size of a process in MiB, from /proc (`field` "VmHWM:" for its peak); 0 when
// it cannot be read.
inline double residentMiB(qint64 pid, const QByteArray& field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').constFirst().toDouble() / 1024;
    }
    return 0;
}
