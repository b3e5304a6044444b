/*
 * Sends keyboard and pointer events to KWin over a Wayland connection of its own. The constructor
 * connects, has announced() bind the fake input interface during a roundtrip, and authenticates.
 * key() and drag() then send their events one by one, with a sync() after each so that KWin has
 * taken it in before the next. Both use m_input unchecked, so isConnected() must be true first.
 */
#include "KwinInput.h"

#include "fake-input-client.h"

#include <QStringList>
#include <QThread>

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// libwayland calls this entry whenever a global is removed, so the listener cannot leave it null.
void forgotten(void*, wl_registry*, uint32_t) {}

// A name outside the table gives nullopt and key() skips it, so a new key needs a row here before
// a combination can use it.
std::optional<uint32_t> evdevCode(const QString& name)
{
    static const struct {
        const char* name;
        uint32_t code;
    } named[] = {
        {"ctrl", KEY_LEFTCTRL}, {"shift", KEY_LEFTSHIFT}, {"alt", KEY_LEFTALT}, {"super", KEY_LEFTMETA},
        {"escape", KEY_ESC}, {"return", KEY_ENTER}, {"tab", KEY_TAB}, {"space", KEY_SPACE},
        {"1", KEY_1}, {"2", KEY_2}, {"c", KEY_C}, {"l", KEY_L}, {"s", KEY_S}, {"q", KEY_Q},
    };
    for (const auto& key : named)
        if (name == QLatin1String(key.name))
            return key.code;
    return std::nullopt;
}

}

KwinInput::KwinInput(const QString& socket)
{
    m_display = wl_display_connect(socket.toLocal8Bit().constData());
    if (!m_display)
        return;
    static const wl_registry_listener listener {&KwinInput::announced, &forgotten};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    // Globals are announced as events; after this roundtrip the initial ones have passed through
    // announced(), and a null m_input means the interface was not offered.
    wl_display_roundtrip(m_display);
    if (m_input) {
        org_kde_kwin_fake_input_authenticate(m_input, "Tavelin tests", "drive the headless desktop");
        sync();
    }
}

KwinInput::~KwinInput()
{
    // Objects go before the connection they belong to. Each may be null, as the constructor can
    // stop early.
    if (m_input)
        org_kde_kwin_fake_input_destroy(m_input);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

void KwinInput::announced(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* input = static_cast<KwinInput*>(self);
    // Binding a higher version than the one announced is a protocol error, hence the smaller of
    // the two: 3 stays 3, while 5 is bound as 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        input->m_input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, std::min(version, 4u)));
}

void KwinInput::sync()
{
    wl_display_flush(m_display);
    wl_display_roundtrip(m_display);
}

void KwinInput::key(const QString& combination)
{
    QList<uint32_t> codes;
    for (const QString& part : combination.toLower().split(QLatin1Char('+')))
        if (const std::optional<uint32_t> code = evdevCode(part))
            codes << *code;
    for (const uint32_t code : codes) {
        org_kde_kwin_fake_input_keyboard_key(m_input, code, 1);
        sync();
        QThread::msleep(15);
    }
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        org_kde_kwin_fake_input_keyboard_key(m_input, *code, 0);
        sync();
        QThread::msleep(15);
    }
}

void KwinInput::moveTo(const QPoint& point)
{
    org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_int(point.x()), wl_fixed_from_int(point.y()));
    sync();
}

void KwinInput::drag(const QPoint& from, const QPoint& to)
{
    constexpr int steps = 20;
    moveTo(from);
    org_kde_kwin_fake_input_button(m_input, BTN_LEFT, 1);
    sync();
    for (int step = 1; step <= steps; ++step) {
        // Step 20 of 20 lands exactly on `to` before the button is let go; a drag of 100 pixels
        // moves 5 at a time.
        moveTo(from + (to - from) * step / steps);
        QThread::msleep(10);
    }
    org_kde_kwin_fake_input_button(m_input, BTN_LEFT, 0);
    sync();
}
