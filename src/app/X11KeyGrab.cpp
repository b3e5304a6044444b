#include "app/X11KeyGrab.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// The lock keys change the modifier state of every press; a grab must hold for each of them.
constexpr quint16 capsLock = XCB_MOD_MASK_LOCK;
constexpr quint16 numLock = XCB_MOD_MASK_2;
constexpr quint16 lockVariants[] = {0, capsLock, numLock, capsLock | numLock};
constexpr quint16 keyboardModifiers = 0xff;

using Combination = std::pair<quint8, quint16>;

std::map<Combination, X11KeyGrab*>& grabs()
{
    static std::map<Combination, X11KeyGrab*> held;
    return held;
}

xcb_connection_t* connection()
{
    if (!qGuiApp)
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* x)
{
    return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
}

// Releases only what this client holds; variants held by others stay theirs.
void ungrab(xcb_connection_t* x, quint8 keycode, quint16 modifiers)
{
    for (const quint16 variant : lockVariants)
        xcb_ungrab_key(x, keycode, rootWindow(x), modifiers | variant);
    xcb_flush(x);
}

}

// Hands each press of a held combination to its grab. Installed once for the application, as
// its child: it goes, and leaves the event dispatch, when the application does.
class X11KeyGrabFilter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    using QObject::QObject;

    static void installIfNeeded()
    {
        static QPointer<X11KeyGrabFilter> installed;
        if (installed)
            return;
        installed = new X11KeyGrabFilter(qGuiApp);
        qGuiApp->installNativeEventFilter(installed);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_RELEASE) {
            const auto* release = static_cast<const xcb_key_release_event_t*>(message);
            lastRelease[release->detail] = release->time;
            return false;
        }
        if (type != XCB_KEY_PRESS)
            return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        const quint16 modifiers = press->state & keyboardModifiers & ~(capsLock | numLock);
        const auto held = grabs().find({press->detail, modifiers});
        if (held == grabs().end())
            return false;
        const auto released = lastRelease.find(press->detail);
        const bool isRepeat = released != lastRelease.end() && released->second == press->time;
        if (!isRepeat)
            held->second->m_pressed();
        return true;
    }

private:
    // A held key repeats, and without detectable auto-repeat (Qt's xcb backend leaves it off)
    // each repeat arrives as a release and a press with one time stamp. Only a press of its own
    // is an action. A "key is down" flag would not do: the release may go to another client
    // that grabbed the keyboard meanwhile (the capture overlay does), and the key would stay
    // down for ever.
    std::map<quint8, xcb_timestamp_t> lastRelease;
};

X11KeyGrab::X11KeyGrab(quint8 keycode, quint16 modifiers, std::function<void()> pressed)
    : m_keycode(keycode), m_modifiers(modifiers), m_pressed(std::move(pressed))
{
    xcb_connection_t* x = connection();
    if (!x || keycode == 0 || grabs().count({keycode, modifiers}))
        return;
    X11KeyGrabFilter::installIfNeeded();

    std::vector<xcb_void_cookie_t> requests;
    for (const quint16 variant : lockVariants)
        requests.push_back(xcb_grab_key_checked(x, false, rootWindow(x), modifiers | variant, keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Every reply is collected, so a refused variant leaves no error for Qt to find later.
    bool refused = false;
    for (const xcb_void_cookie_t request : requests) {
        if (xcb_generic_error_t* error = xcb_request_check(x, request)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        ungrab(x, keycode, modifiers);
        return;
    }
    m_isGrabbed = true;
    grabs()[{keycode, modifiers}] = this;
}

X11KeyGrab::~X11KeyGrab()
{
    if (!m_isGrabbed)
        return;
    grabs().erase({m_keycode, m_modifiers});
    if (xcb_connection_t* x = connection())
        ungrab(x, m_keycode, m_modifiers);
}

#include "X11KeyGrab.moc"
