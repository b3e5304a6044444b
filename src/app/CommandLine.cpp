/*
 * Turns the process's arguments into one Arguments value and back into a command line for the
 * running program. Raw bytes first become text, then the flags are looked up, and trayRequests
 * writes out the part that concerns the tray program. A file keeps its meaning across processes
 * because it travels as an absolute, percent-encoded URL. The display check and the message
 * handler serve the start of the tray program and share nothing with the parsing.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <QFileInfo>
#include <QStringDecoder>
#include <unistd.h>

namespace CommandLine {

namespace {

// Looks at the first occurrence of the flag; a repeated one is ignored. With two arguments and the
// flag at index 1, 1 + 1 >= 2 holds and the result is empty.
std::optional<QString> flagValue(const QStringList& args, const QString& flag)
{
    const qsizetype at = args.indexOf(flag);
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    return args.at(at + 1);
}

}

QString argumentText(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(raw);
    // The decoder puts replacement characters in place of malformed bytes, so after an error the
    // text is dropped and the URL is built from the raw bytes.
    if (!utf8.hasError())
        return text;
    QByteArray path = raw;
    if (!path.startsWith('/')) {
        // Given a null buffer, getcwd allocates one of the right size, which has to be released
        // with free.
        char* folder = ::getcwd(nullptr, 0);
        path = QByteArray(folder ? folder : "") + '/' + path;
        std::free(folder);
    }
    return QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"));
}

Arguments parse(const QStringList& args)
{
    Arguments parsed;
    parsed.showHelp = args.contains(QStringLiteral("--help"));
    parsed.showVersion = args.contains(QStringLiteral("--version"));
    parsed.renderTestOutput = flagValue(args, QStringLiteral("--render-test"));
    parsed.iconsetFolder = flagValue(args, QStringLiteral("--make-iconset"));
    parsed.settingsSnapshots = flagValue(args, QStringLiteral("--snapshot-settings"));
    // A plain path is resolved here, in the process the user started, since the running program
    // may have another working folder.
    if (const auto open = flagValue(args, QStringLiteral("--open")))
        parsed.openFile = open->startsWith(QLatin1String("file:"))
            ? QUrl(*open, QUrl::StrictMode)
            : QUrl::fromLocalFile(QFileInfo(*open).absoluteFilePath());
    parsed.showSettings = args.contains(QStringLiteral("--settings"));
    parsed.captureArea = args.contains(QStringLiteral("--capture-area"));
    parsed.captureFull = args.contains(QStringLiteral("--capture-full"));
    return parsed;
}

QStringList trayRequests(const Arguments& args)
{
    QStringList requests;
    // The fully encoded form keeps a byte such as %E9 escaped, so the strict parse at the other
    // end yields the same URL.
    if (args.openFile)
        requests << QStringLiteral("--open") << args.openFile->toString(QUrl::FullyEncoded);
    if (args.showSettings)
        requests << QStringLiteral("--settings");
    if (args.captureArea)
        requests << QStringLiteral("--capture-area");
    if (args.captureFull)
        requests << QStringLiteral("--capture-full");
    // A plain start while the program runs (from the desktop's launcher, say) is a user looking
    // for it: the running one shows its settings.
    if (requests.isEmpty())
        requests << QStringLiteral("--settings");
    return requests;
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

bool hasDisplay()
{
    // A variable that is set but empty counts as absent.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void reportPlatformFailure(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Kept between calls, so that messages which arrive before the fatal one can be printed ahead
    // of it in their order.
    static QStringList notes;
    if (type != QtFatalMsg) {
        notes << message;
        return;
    }
    for (const QString& line : std::as_const(notes) + QStringList{message})
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // Returning would let Qt abort the process. _Exit skips destructors and exit handlers and need
    // not flush streams, hence the flush before it.
    std::_Exit(1);
}

}
