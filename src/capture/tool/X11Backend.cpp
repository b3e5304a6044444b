#include "X11Backend.h"

#include "X11Desktop.h"

#include "io/Resolution.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

CaptureResult failure()
{
    return {CaptureResult::Status::failed, {}, {}};
}

}

X11Backend::X11Backend()
{
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        m_connection = x11->connection();
    m_keyboardRetry.setInterval(20);
    QObject::connect(&m_keyboardRetry, &QTimer::timeout, [this] { grabKeyboard(); });
}

void X11Backend::capture(CaptureMode mode, std::function<void(CaptureResult)> done)
{
    if (!m_connection) {
        done(failure());
        return;
    }
    if (mode == CaptureMode::interactive) {
        select(std::move(done));
        return;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect area = X11Desktop::screenArea(m_connection, primary) & X11Desktop::rootRect(m_connection);
    CaptureResult result {CaptureResult::Status::captured, X11Desktop::grab(m_connection, area), {}};
    if (result.image.isNull()) {
        done(failure());
        return;
    }
    Resolution::setUnit(result.image, primary->devicePixelRatio());
    done(std::move(result));
}

void X11Backend::select(std::function<void(CaptureResult)> done)
{
    // The picture is taken before anything of ours is on the screen.
    m_desktop = X11Desktop::grab(m_connection, X11Desktop::rootRect(m_connection));
    if (m_desktop.isNull()) {
        done(failure());
        return;
    }
    m_done = std::move(done);
    const auto placementOf = [this](QScreen* screen) {
        return ScreenOverlays::Placement{X11Desktop::screenArea(m_connection, screen) & m_desktop.rect(),
                                         screen->devicePixelRatio()};
    };
    const bool opened = m_overlays.open(
        m_desktop, X11Desktop::windowFrames(m_connection), placementOf,
        [this](const QRect& rect) { finish(cut(rect)); },
        [this] { finish({CaptureResult::Status::cancelled, {}, {}}); });
    if (!opened) {
        finish(failure());
        return;
    }
    for (const auto& overlay : m_overlays.all())
        overlay->show();
    grabKeyboard();
}

void X11Backend::grabKeyboard()
{
    const auto& first = m_overlays.all().front();
    if (X11Desktop::grabKeyboard(m_connection, xcb_window_t(first->winId())))
        m_keyboardRetry.stop();
    else
        m_keyboardRetry.start();
}

// The picture's part with the scale of the screen showing its middle and its place on the
// screens, where the editor opens.
CaptureResult X11Backend::cut(const QRect& rect) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    for (const auto& overlay : m_overlays.all())
        if (overlay->area().contains(rect.center()))
            screen = overlay->screen();
    CaptureResult result {CaptureResult::Status::captured, m_desktop.copy(rect), {}};
    Resolution::setUnit(result.image, screen->devicePixelRatio());
    result.image.setOffset(rect.topLeft());
    return result;
}

void X11Backend::finish(CaptureResult result)
{
    if (!m_done)
        return;
    m_keyboardRetry.stop();
    // The overlays leave the screen before the file is written; the user is done with them.
    m_overlays.hide();
    xcb_flush(m_connection);
    std::exchange(m_done, nullptr)(std::move(result));
}
