#include "capture/Capture.h"

#include "io/AtomicFile.h"
#include "io/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Capture {
namespace {

// A folder of our own for temporary files: "tavelin-<uid>" when it is ours and private, else a
// new one of a random name, in the system's shared memory where it has one (a capture is tens
// of megabytes that the editor reads back at once, and the temporary folder may be on disk),
// else in its temporary folder. Empty when none can be made.
QString ownTemporaryFolder()
{
    for (const QString& base : {QStringLiteral("/dev/shm"), QDir::tempPath()}) {
        const QString named = base + QStringLiteral("/tavelin-") + QString::number(::geteuid());
        ::mkdir(QFile::encodeName(named).constData(), 0700);
        if (Folders::isPrivate(named))
            return named;
        QByteArray pattern = QFile::encodeName(base + QStringLiteral("/tavelin-XXXXXX"));
        if (::mkdtemp(pattern.data()))
            return QFile::decodeName(pattern);
    }
    return {};
}

// Where captures wait for the editor: a folder where no one else can put, swap or read a file.
// $XDG_RUNTIME_DIR when it is such a folder (one of another user's, or open to all, is not).
QString temporaryDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && Folders::isPrivate(runtime))
        return runtime;
    static const QString own = ownTemporaryFolder();
    return own;
}

QString newTemporaryPath(const QString& folder)
{
    return folder + "/tavelin-"
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".png";
}

void run(const QStringList& arguments, Completion completion)
{
    const QString folder = temporaryDirectory();
    if (folder.isEmpty()) {
        completion({Result::Status::failed, std::nullopt, {}});
        return;
    }
    // What a tool killed while saving left behind.
    AtomicFile::removeAbandonedPartners(folder, QStringLiteral("tavelin-*.png"));
    const QString path = newTemporaryPath(folder);
    // Parented to the application so that a tool still running ends with the program.
    auto* tool = new QProcess(QCoreApplication::instance());
    tool->setProgram(QCoreApplication::applicationDirPath() + "/tavelin-capture");
    tool->setArguments(arguments + QStringList {path});
    tool->setProcessChannelMode(QProcess::ForwardedChannels);
    tool->setInputChannelMode(QProcess::ForwardedInputChannel);
    // Whatever the exit status says, a file at the path is a capture.
    QObject::connect(tool, &QProcess::finished, tool,
                     [tool, path, completion](int exitCode, QProcess::ExitStatus exitStatus) {
        tool->deleteLater();
        // Opened once, here: the editor reads what was checked, whatever happens to the name.
        auto opened = std::make_shared<FileHandle>(FileHandle::openOwnRegularFile(path));
        if (opened->isValid())
            completion({Result::Status::captured, QUrl::fromLocalFile(path), std::move(opened)});
        else if (exitStatus != QProcess::NormalExit)
            completion({Result::Status::failed, std::nullopt, {}});
        else if (exitCode == ToolExit::cancelled)
            completion({Result::Status::cancelled, std::nullopt, {}});
        else
            completion({Result::Status::failed, std::nullopt, {}, ToolExit::failure(exitCode)});
    });
    tool->start();
    if (!tool->waitForStarted()) {
        delete tool;
        completion({Result::Status::failed, std::nullopt, {}});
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
