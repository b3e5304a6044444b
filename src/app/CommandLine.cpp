/*
 * Turns the argument list into one Arguments value by looking each flag up on its own, so the
 * order of flags on the command line does not matter.
 */
#include "app/CommandLine.h"

#include <QFileInfo>

namespace CommandLine {

namespace {

std::optional<QString> flagValue(const QStringList& args, const QString& flag)
{
    const qsizetype at = args.indexOf(flag);
    // With two arguments, the program path and "--open", the flag is at 1 and 1 + 1 reaches the
    // size, so no value exists.
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    return args.at(at + 1);
}

}

Arguments parse(const QStringList& args)
{
    Arguments parsed;
    parsed.renderTestOutput = flagValue(args, QStringLiteral("--render-test"));
    parsed.iconsetFolder = flagValue(args, QStringLiteral("--make-iconset"));
    parsed.settingsSnapshots = flagValue(args, QStringLiteral("--snapshot-settings"));
    if (const auto open = flagValue(args, QStringLiteral("--open")))
        parsed.openPath = QFileInfo(*open).absoluteFilePath();
    parsed.showSettings = args.contains(QStringLiteral("--settings"));
    return parsed;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}
