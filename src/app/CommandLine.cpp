#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>

namespace CommandLine {

std::optional<QString> flagValue(const QStringList& args, const QString& flag)
{
    const qsizetype at = args.indexOf(flag);
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    return args.at(at + 1);
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void reportPlatformFailure(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    static QStringList notes;
    if (type != QtFatalMsg) {
        notes << message;
        return;
    }
    for (const QString& line : std::as_const(notes) + QStringList{message})
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

}
