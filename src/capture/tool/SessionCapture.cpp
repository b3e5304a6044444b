#include "SessionCapture.h"

#include "PortalBackend.h"
#include "WaylandOutputs.h"
#include "X11Backend.h"
#include "X11Desktop.h"
#include "system/WaylandDisplay.h"
#include "ui/RasterPlatform.h"

#include <QGuiApplication>
#include <functional>
#include <memory>

namespace SessionCapture {
namespace {

std::unique_ptr<CaptureBackend> backendFor(bool isWayland)
{
    if (isWayland)
        return std::make_unique<PortalBackend>();
    return std::make_unique<X11Backend>();
}

// What `capture` hands its completion, the application's event loop run until then.
CaptureResult runUntilDone(const std::function<void(std::function<void(CaptureResult)>)>& capture)
{
    std::optional<CaptureResult> result;
    capture([&](CaptureResult outcome) {
        result = std::move(outcome);
        QCoreApplication::quit();
    });
    if (!result)
        QCoreApplication::exec();
    return result ? std::move(*result) : CaptureResult::failed(CaptureFailure::tool);
}

}

CaptureResult take(CaptureMode mode, int& argc, char** argv)
{
    // A Wayland session's screen can only be had through the desktop's screenshot portal: the
    // X11 way would see nothing but the X clients there.
    const bool isWayland = WaylandDisplay::isNamed();
    if (!isWayland && mode == CaptureMode::mainDisplay) {
        if (auto result = X11Backend::mainDisplayWithoutQt())
            return std::move(*result);
    }
    // With one output the primary screen is that output, whatever Qt would call it: the portal
    // is asked without starting Qt's GUI.
    if (isWayland && mode == CaptureMode::mainDisplay) {
        if (const QList<OutputGeometry> outputs = WaylandOutputs::read(); outputs.size() == 1) {
            QCoreApplication app(argc, argv);
            return runUntilDone([&](auto done) { PortalBackend::captureOnlyOutput(outputs.front(), std::move(done)); });
        }
    }
    // Qt would abort without its display.
    if (isWayland && !WaylandDisplay::isReachable())
        return CaptureResult::failed(CaptureFailure::tool);
    if (!isWayland && !X11Desktop::isReachable())
        return CaptureResult::failed(CaptureFailure::screenUnreadable);
    qputenv("QT_QPA_PLATFORM", isWayland ? "wayland" : "xcb");
    RasterPlatform::chooseForFramelessWindows();
    // The tool draws nothing in the desktop's style: without this Qt would start the desktop's
    // platform theme (GTK on GNOME, with a display connection and settings of its own), a good
    // part of a full-screen capture's time.
    QGuiApplication::setDesktopSettingsAware(false);
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QGuiApplication app(argc, argv);
    const std::unique_ptr<CaptureBackend> backend = backendFor(isWayland);
    return runUntilDone([&](auto done) { backend->capture(mode, std::move(done)); });
}

}
