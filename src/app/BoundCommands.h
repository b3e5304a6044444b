#pragma once

#include "app/HotKeys.h"

// Where no program may hold keys, the user binds "tavelin --capture-area" and "--capture-full"
// in the desktop's own keyboard settings; each start hands its request to the running program
// as arguments, so there is nothing to hold here.
class BoundCommands : public HotKeys {
public:
    QList<Shortcut> hold(const Shortcut&, const Shortcut&) override { return {}; }
    void pause() override {}
};
