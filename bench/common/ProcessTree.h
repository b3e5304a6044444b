#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdlib>
#include <dirent.h>

// The children of `pid`, from every one of its threads.
inline QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + "/children"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : file.readAll().split(' '))
            if (!child.trimmed().isEmpty())
                children.append(child.trimmed().toLongLong());
    }
    return children;
}

inline bool isGoneOrZombie(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) == "Z";
}

inline bool isCaptureTool(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "tavelin-capture";
}

// The capture tool among the children of `pid`; 0 when none is.
inline qint64 captureToolOf(qint64 pid)
{
    for (const qint64 child : childrenOf(pid))
        if (isCaptureTool(child))
            return child;
    return 0;
}

// The last of the arguments `pid` was started with; empty when it is gone.
inline QString lastArgumentOf(qint64 pid)
{
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> arguments = commandLine.readAll().split('\0');
    // The command line ends in a NUL, which leaves an empty last item.
    return arguments.size() >= 2 ? QFile::decodeName(arguments.at(arguments.size() - 2)) : QString();
}

// The highest process id handed out so far: processes started later have higher ones (until
// the ids wrap around, which a benchmark run does not wait for).
inline qint64 lastProcessId()
{
    QFile last(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    return last.open(QIODevice::ReadOnly) ? last.readAll().trimmed().toLongLong() : 0;
}

// Whether `pid` runs with `variable` (as "NAME=VALUE") in its environment.
inline bool hasEnvironment(qint64 pid, const QByteArray& variable)
{
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    return environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(variable);
}

// The first process started after `after` (by its id) for which `matches(pid)` holds; 0 when
// none does. Reads /proc's listing without Qt: it is asked every millisecond.
template <typename Predicate>
qint64 newProcessWhere(qint64 after, Predicate matches)
{
    qint64 found = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const qint64 pid = std::strtoll(entry->d_name, &end, 10);
        if (*end == '\0' && pid > after && matches(pid)) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

// A process running `program` (as its first argument names it) started after `after`, with
// `variable` in its environment when one is given; 0 when none is.
inline qint64 newProcessRunning(const QByteArray& program, qint64 after, const QByteArray& variable = {})
{
    return newProcessWhere(after, [&](qint64 pid) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').constFirst() == program
            && (variable.isEmpty() || hasEnvironment(pid, variable));
    });
}
