#include "app/CommandLine.h"

#include <QFileInfo>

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
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QStringList forHandOver(const QStringList& args)
{
    QStringList absolute = args;
    const qsizetype at = absolute.indexOf(openFlag);
    if (at >= 0 && at + 1 < absolute.size())
        absolute[at + 1] = QFileInfo(absolute.at(at + 1)).absoluteFilePath();
    return absolute;
}

QString usage()
{
    return QStringLiteral(
        "Usage: tavelin [OPTION]...\n"
        "Takes screenshots from the system tray and marks them up.\n"
        "\n"
        "  --open FILE             open FILE in an editor\n"
        "  --settings              show the settings window\n"
        "  --capture-area          capture an area of the screen\n"
        "  --capture-full          capture the whole screen\n"
        "  --render-test FILE      write a marked-up sample picture to FILE and exit\n"
        "  --make-iconset FOLDER   write the program's icons into FOLDER and exit\n"
        "  --snapshot-settings FOLDER  write pictures of the settings window and exit\n"
        "  --help                  show this text and exit\n"
        "  --version               show the version and exit\n"
        "\n"
        "A program already running takes over --open, --settings and the captures, so desktop\n"
        "key bindings can run \"tavelin --capture-area\" and \"tavelin --capture-full\".\n");
}

}
