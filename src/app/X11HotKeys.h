#pragma once

#include "app/HotKey.h"
#include "app/HotKeys.h"

#include <memory>
#include <vector>

// The capture shortcuts as key grabs of this program's own, on an X server.
class X11HotKeys : public HotKeys {
public:
    explicit X11HotKeys(Actions actions);

    QList<Shortcut> hold(const Shortcut& area, const Shortcut& full) override;
    // The grabs are let go, so the combinations reach the recorder (or another program).
    void pause() override;

private:
    Actions m_actions;
    // Those that registered.
    std::vector<std::unique_ptr<HotKey>> m_held;
};
