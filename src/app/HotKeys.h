#pragma once

#include "settings/HotKeyWay.h"
#include "settings/Shortcut.h"

#include <QList>

#include <functional>
#include <memory>

// The two capture shortcuts, held the one way this session allows: key grabs on X11, the
// desktop's GlobalShortcuts portal, or commands the user binds in the desktop's settings. The
// way is chosen once, when the program starts.
class HotKeys {
public:
    struct Actions {
        std::function<void()> area;
        std::function<void()> full;
    };

    virtual ~HotKeys() = default;

    // Holds `area` and `full` in place of the shortcuts held before (let go first, so the same
    // combination can be held again) and ends a pause. Gives the shortcuts that were refused,
    // area before full screen.
    [[nodiscard]] virtual QList<Shortcut> hold(const Shortcut& area, const Shortcut& full) = 0;
    // Until the next hold, presses do nothing: the settings window is recording a shortcut.
    virtual void pause() = 0;

    // The way of this session; `told` learns which it is at once, and again when it changes
    // (a portal that fails leaves the bound commands).
    static std::unique_ptr<HotKeys> forSession(Actions actions, std::function<void(HotKeyWay)> told);
};
