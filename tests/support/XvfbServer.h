#pragma once

#include "X11Server.h"

// Xvfb: one screen of the given size. `serverArguments` go to Xvfb as well.
class XvfbServer : public X11Server {
public:
    explicit XvfbServer(int width = 1920, int height = 1080, int depth = 24, const QStringList& serverArguments = {});
};
