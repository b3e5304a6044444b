#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// One output as the compositor describes it: its place and size in the desktop's layout
// (xdg-output), its current mode in device pixels and its whole-number scale (wl_output).
struct OutputGeometry {
    QString name;
    QRect logical;
    QSize mode;
    int scale = 1;
};

// The compositor's outputs, read over a connection of its own; empty when the session is not
// Wayland or the compositor has no xdg-output.
namespace WaylandOutputs {

QList<OutputGeometry> read();

}
