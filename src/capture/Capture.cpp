#include "capture/Capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

namespace Capture {
namespace {

// $XDG_RUNTIME_DIR is the user's own; the system's temporary folder serves without it.
QString temporaryDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
}

QString newTemporaryPath()
{
    return temporaryDirectory() + "/tavelin-"
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".png";
}

void run(const QStringList& arguments, Completion completion)
{
    const QString path = newTemporaryPath();
    // Parented to the application so that a tool still running ends with the program.
    auto* tool = new QProcess(QCoreApplication::instance());
    tool->setProgram(QCoreApplication::applicationDirPath() + "/tavelin-capture");
    tool->setArguments(arguments + QStringList {path});
    tool->setProcessChannelMode(QProcess::ForwardedChannels);
    tool->setInputChannelMode(QProcess::ForwardedInputChannel);
    // Whatever the exit status says, a file at the path is a capture.
    QObject::connect(tool, &QProcess::finished, tool, [tool, path, completion] {
        tool->deleteLater();
        completion(QFileInfo::exists(path) ? std::optional(QUrl::fromLocalFile(path)) : std::nullopt);
    });
    tool->start();
    if (!tool->waitForStarted()) {
        delete tool;
        completion(std::nullopt);
    }
}

}

void interactive(Completion completion)
{
    run({"-i", "-x"}, std::move(completion));
}

void fullScreen(Completion completion)
{
    run({"-x", "-m"}, std::move(completion));
}

}
