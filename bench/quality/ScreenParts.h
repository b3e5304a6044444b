#pragma once

#include "quality/Content.h"
#include "quality/ScreenCanvas.h"

#include <QColor>
#include <QFont>
#include <QString>

// The colours and fonts of one screen: a light or dark theme, a UI family, a monospace
// family and an accent.
struct Look {
    bool dark = false;
    QString family;
    QString monoFamily;
    QColor accent;
    QColor background;
    QColor surface;
    QColor surfaceAlt;
    QColor text;
    QColor muted;
    QColor faint;
    QColor border;

    static Look make(bool dark, const QString& family, const QString& monoFamily, const QColor& accent);
    QFont font(double pixelSize, QFont::Weight weight = QFont::Normal) const;
    QFont mono(double pixelSize) const;
};

// Small pieces every kind of screen is built from.
namespace ScreenParts {

// A window title bar with its three buttons and a centred title.
void titleBar(ScreenCanvas& canvas, const Look& look, const QString& title, double height = 32);
// A round avatar holding initials, light on a colour.
void avatar(ScreenCanvas& canvas, const Look& look, QPointF centre, double radius, const QString& name);
// A rounded label light on colour; gives its width.
double chip(ScreenCanvas& canvas, QPointF topLeft, const QString& text, const QFont& font, const QColor& background,
    const QColor& foreground, double height);
void toggle(ScreenCanvas& canvas, QPointF topLeft, bool on, const QColor& accent, const QColor& off);
// A labelled input field holding `value`; gives the y below it.
double field(ScreenCanvas& canvas, const Look& look, QPointF topLeft, double width, const QString& label, const QString& value);
// A vertical list of navigation entries, the `active` one highlighted.
void navigation(ScreenCanvas& canvas, const Look& look, const QRectF& area, const QStringList& entries, int active);
// A distinct saturated colour for the n-th badge.
QColor palette(int n);

}
