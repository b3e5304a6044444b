#pragma once

#include "X11Server.h"

#include <QList>
#include <QRect>
#include <QTemporaryDir>

// A real Xorg server on the dummy video driver, whose RandR outputs (DUMMY0 … DUMMY15) make as
// many monitors side by side as a test lays out, which Xvfb cannot. It needs no input devices:
// xdotool moves the pointer through XTEST. Xorg with this driver must run as root.
class XorgMonitors : public X11Server {
public:
    XorgMonitors();

    struct Monitor {
        QRect area; // in pixels of the root window: 1920×1080, 2560×1440 or 3840×2160
        bool isPrimary = false;
    };
    // Lights one output per monitor, in order, and turns the others off; the root window
    // becomes the monitors' bounding box. False when the server refused the layout.
    bool lay(const QList<Monitor>& monitors);
    // Sets the desktop's Xft.dpi (192 is a 2× desktop, 144 a 1.5× one); 0 removes it.
    void setDpi(int dpi);
    // The monitors RandR reports, the primary first.
    QList<QRect> monitors() const;

private:
    QTemporaryDir m_folder;
    int m_lit = 0;
};
