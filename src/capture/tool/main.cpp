#include "CaptureBackend.h"
#include "PortalBackend.h"
#include "ToolRequest.h"
#include "system/WaylandDisplay.h"
#include "X11Backend.h"
#include "X11Desktop.h"
#include "X11PrimaryScreen.h"
#include "io/AtomicFile.h"
#include "io/PngWriter.h"
#include "io/Resolution.h"
#include "ui/RasterPlatform.h"

#include <QFile>
#include <QGuiApplication>
#include <memory>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// tavelin-capture [-i] [-m] [-x] PATH: writes a screenshot to PATH, a new file that only its
// owner may read. Exit status 0 when written, 1 when the user cancelled, 2 on any failure.
namespace {

enum ExitStatus { written = 0, cancelled = 1, failed = 2 };

pid_t parentAtStart = 0;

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
    // The editor reads the file back at once and removes it: made for speed, not size. The
    // portal's own PNG is kept as it came.
    const QByteArray png = result.png.isEmpty() ? PngWriter::encode(result.image, PngWriter::Effort::fastest) : result.png;
    if (png.isEmpty()
        || !AtomicFile::createNew(path, png, AtomicFile::Readers::ownerOnly, AtomicFile::Durability::handedOver).ok())
        return failed;
    // A parent that died while the file was written would never take it away.
    if (::getppid() != parentAtStart) {
        QFile::remove(path);
        return failed;
    }
    return written;
}

// The primary screen of an X11 desktop read without starting Qt, whose start-up would be most of
// a full-screen capture's time; none when the screen needs Qt to be worked out, or cannot be
// read here, and Qt's way then decides.
std::optional<CaptureResult> captureMainDisplayDirectly()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::optional<CaptureResult> result;
    if (xcb_connection_has_error(connection) == 0) {
        if (const auto screen = X11PrimaryScreen::read(connection)) {
            CaptureResult captured{CaptureResult::Status::captured, X11Desktop::grab(connection, screen->area), {}};
            if (!captured.image.isNull()) {
                Resolution::setUnit(captured.image, screen->devicePixelRatio);
                result = std::move(captured);
            }
        }
    }
    xcb_disconnect(connection);
    return result;
}

}

// The tool ends with the program that started it: a selection overlay and its keyboard grab
// must not outlive a program that died. Nothing is written until the selection ends, so
// nothing is left behind.
bool endWithParent()
{
    parentAtStart = ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        return false;
    // The parent may have gone before the signal was asked for.
    return ::getppid() == parentAtStart;
}

int main(int argc, char** argv)
{
    if (!endWithParent())
        return failed;
    const auto request = ToolRequest::parse(toolArguments(argc, argv));
    if (!request)
        return failed;
    // A Wayland session's screen can only be had through the desktop's screenshot portal: the
    // X11 way would see nothing but the X clients there.
    const bool isWayland = WaylandDisplay::isNamed();
    if (!isWayland && request->mode == CaptureMode::mainDisplay) {
        if (const auto result = captureMainDisplayDirectly())
            return save(*result, request->path);
    }
    if (isWayland ? !WaylandDisplay::isReachable() : !X11Desktop::isReachable())
        return failed;
    qputenv("QT_QPA_PLATFORM", isWayland ? "wayland" : "xcb");
    RasterPlatform::chooseForFramelessWindows();
    // The tool draws nothing in the desktop's style: without this Qt would start the desktop's
    // platform theme (GTK on GNOME, with a display connection and settings of its own), a good
    // part of a full-screen capture's time.
    QGuiApplication::setDesktopSettingsAware(false);
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QGuiApplication app(argc, argv);
    std::unique_ptr<CaptureBackend> backend;
    if (isWayland)
        backend = std::make_unique<PortalBackend>();
    else
        backend = std::make_unique<X11Backend>();

    std::optional<CaptureResult> result;
    backend->capture(request->mode, [&](CaptureResult outcome) {
        result = std::move(outcome);
        QCoreApplication::quit();
    });
    if (!result)
        app.exec();
    return result ? save(*result, request->path) : failed;
}
