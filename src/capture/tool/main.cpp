#include "CaptureBackend.h"
#include "ToolRequest.h"
#include "X11Backend.h"
#include "X11Desktop.h"
#include "io/AtomicFile.h"
#include "io/PngWriter.h"

#include <QGuiApplication>

// tavelin-capture [-i] [-m] [-x] PATH: writes a screenshot to PATH, a new file that only its
// owner may read. Exit status 0 when written, 1 when the user cancelled, 2 on any failure.
namespace {

enum ExitStatus { written = 0, cancelled = 1, failed = 2 };

QStringList toolArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

ExitStatus save(const CaptureResult& result, const QString& path)
{
    if (result.status == CaptureResult::Status::cancelled)
        return cancelled;
    if (result.status != CaptureResult::Status::captured)
        return failed;
    const QByteArray png = PngWriter::encode(result.image);
    if (png.isEmpty() || !AtomicFile::createNew(path, png, AtomicFile::Readers::ownerOnly).ok())
        return failed;
    return written;
}

}

int main(int argc, char** argv)
{
    const auto request = ToolRequest::parse(toolArguments(argc, argv));
    if (!request)
        return failed;
    // A Wayland session's screen can only be had through the desktop's screenshot portal,
    // whose backend belongs here; the X11 way would see nothing but X clients there.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !X11Desktop::isReachable())
        return failed;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    X11Backend backend;

    std::optional<CaptureResult> result;
    backend.capture(request->mode, [&](CaptureResult outcome) {
        result = std::move(outcome);
        QCoreApplication::quit();
    });
    if (!result)
        app.exec();
    return result ? save(*result, request->path) : failed;
}
