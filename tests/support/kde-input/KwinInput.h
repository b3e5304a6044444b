#pragma once

#include <QPoint>
#include <QString>

struct org_kde_kwin_fake_input;
struct wl_display;
struct wl_registry;

// Pointer and keyboard for a headless KWin, through org_kde_kwin_fake_input on a connection of
// this process: KWin grants the interface to an executable whose .desktop file asks for it
// (support/kde-session.sh writes one for the helper). While the connection is open, the seat
// has a pointer and a keyboard.
class KwinInput {
public:
    // `socket` is the compositor's socket path.
    explicit KwinInput(const QString& socket);
    ~KwinInput();
    KwinInput(const KwinInput&) = delete;
    KwinInput& operator=(const KwinInput&) = delete;

    bool isConnected() const { return m_input != nullptr; }

    // Presses the keys of `combination` ("ctrl+shift+2", "ctrl+s", "escape") in order, then
    // lets them go in reverse: physical keys, which the desktop's layout turns into symbols.
    void key(const QString& combination);
    void drag(const QPoint& from, const QPoint& to);

private:
    static void announced(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void moveTo(const QPoint& point);
    void sync();

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    org_kde_kwin_fake_input* m_input = nullptr;
};
