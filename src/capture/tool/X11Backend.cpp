/*
 * Takes pictures of an X11 desktop, either over a connection of its own before Qt is started or
 * over the one Qt holds. capture() grabs the primary screen at once, or passes to select(), which
 * freezes the whole root window, opens the overlays over that picture and cuts the chosen part
 * from it. While they are open, a timer repeats the keyboard grab until it succeeds.
 */
#include "X11Backend.h"

#include "X11Desktop.h"
#include "X11PrimaryScreen.h"

#include <QGuiApplication>
#include <QScreen>

X11Backend::X11Backend()
{
    // Needs a running QGuiApplication. The connection belongs to Qt and is not closed here.
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        m_connection = x11->connection();
    m_keyboardRetry.setInterval(20);
    QObject::connect(&m_keyboardRetry, &QTimer::timeout, [this] { grabKeyboard(); });
}

std::optional<CaptureResult> X11Backend::mainDisplayWithoutQt()
{
    // xcb_connect returns an object even when it fails, so the error has to be asked for and the
    // disconnect below is due either way.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::optional<CaptureResult> result;
    if (xcb_connection_has_error(connection) == 0) {
        if (const auto screen = X11PrimaryScreen::read(connection)) {
            CaptureResult captured = CaptureResult::of(X11Desktop::grab(connection, screen->area),
                                                       screen->devicePixelRatio, CaptureFailure::screenUnreadable);
            // Anything short of a picture leaves the result empty, and SessionCapture::take then
            // goes on to the way through Qt.
            if (captured.status == CaptureResult::Status::captured)
                result = std::move(captured);
        }
    }
    xcb_disconnect(connection);
    return result;
}

void X11Backend::capture(CaptureMode mode, std::function<void(CaptureResult)> done)
{
    if (!m_connection) {
        done(CaptureResult::failed(CaptureFailure::screenUnreadable));
        return;
    }
    if (mode == CaptureMode::interactive) {
        select(std::move(done));
        return;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The X server refuses to read an area that reaches beyond the root window.
    const QRect area = X11Desktop::screenArea(m_connection, primary) & X11Desktop::rootRect(m_connection);
    done(CaptureResult::of(X11Desktop::grab(m_connection, area), primary->devicePixelRatio(),
                           CaptureFailure::screenUnreadable));
}

void X11Backend::select(std::function<void(CaptureResult)> done)
{
    // The picture is taken before anything of ours is on the screen.
    m_desktop = X11Desktop::grab(m_connection, X11Desktop::rootRect(m_connection));
    if (m_desktop.isNull()) {
        done(CaptureResult::failed(CaptureFailure::screenUnreadable));
        return;
    }
    const auto placementOf = [this](QScreen* screen) {
        return ScreenOverlays::Placement{X11Desktop::screenArea(m_connection, screen) & m_desktop.rect(),
                                         screen->devicePixelRatio()};
    };
    // The part keeps its place on the screens, where the editor opens.
    const auto cut = [this](const QRect& part, double unit) {
        CaptureResult result = CaptureResult::of(m_desktop.copy(part), unit, CaptureFailure::tool);
        // A part cut at (1920, 100) carries that point as its offset, since the copy itself starts
        // at (0, 0).
        result.image.setOffset(part.topLeft());
        return result;
    };
    m_overlays.open(m_desktop, X11Desktop::windowFrames(m_connection), placementOf,
                    [](SelectionOverlay& overlay) { overlay.show(); }, cut,
                    [this, done = std::move(done)](CaptureResult result) {
        // Stopped so that no later try grabs the keyboard for a hidden overlay.
        m_keyboardRetry.stop();
        // Sends the overlays' hide requests now instead of leaving them in the buffer while `done`
        // runs.
        xcb_flush(m_connection);
        done(std::move(result));
    });
    // If open() has already failed there is no overlay, and this only stops the timer.
    grabKeyboard();
}

// The overlays bypass the window manager, which therefore gives them no focus; Escape reaches them
// through this grab. One overlay is enough, as they share the selection. X refuses a grab while
// the window is not yet viewable or another client holds the keyboard, hence another try 20 ms
// later.
void X11Backend::grabKeyboard()
{
    SelectionOverlay* first = m_overlays.first();
    if (!first || X11Desktop::grabKeyboard(m_connection, xcb_window_t(first->winId())))
        m_keyboardRetry.stop();
    else
        m_keyboardRetry.start();
}
