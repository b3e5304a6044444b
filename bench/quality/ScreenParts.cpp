/*
 * Supplies the theme and the small widgets that screens are composed of. Look::make fixes the
 * colours once, and the widgets take theirs from that Look or from explicit arguments. Widgets
 * paint in call order, background first and text on top, and their text goes through
 * ScreenCanvas::text, so labels and values are recorded as truth like any other line. chip and
 * field return a size or position from which the caller places the next piece.
 */
#include "quality/ScreenParts.h"

Look Look::make(bool dark, const QString& family, const QString& monoFamily, const QColor& accent)
{
    Look look;
    look.dark = dark;
    look.family = family;
    look.monoFamily = monoFamily;
    look.accent = accent;
    if (dark) {
        look.background = QColor(0x1e, 0x1f, 0x22);
        look.surface = QColor(0x2b, 0x2d, 0x31);
        look.surfaceAlt = QColor(0x23, 0x25, 0x29);
        look.text = QColor(0xe6, 0xe7, 0xe9);
        look.muted = QColor(0xa0, 0xa4, 0xab);
        look.faint = QColor(0x74, 0x79, 0x81);
        look.border = QColor(0x3a, 0x3d, 0x42);
    } else {
        look.background = QColor(0xf4, 0xf5, 0xf7);
        look.surface = Qt::white;
        look.surfaceAlt = QColor(0xee, 0xf0, 0xf3);
        look.text = QColor(0x1f, 0x23, 0x28);
        look.muted = QColor(0x5b, 0x64, 0x70);
        look.faint = QColor(0x8a, 0x92, 0x9c);
        look.border = QColor(0xd8, 0xdc, 0xe1);
    }
    return look;
}

QFont Look::font(double pixelSize, QFont::Weight weight) const
{
    QFont f(family);
    // Pixel sizes are whole numbers, so computed sizes are rounded: 12.75 becomes 13.
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(weight);
    // Unhinted outlines scale exactly, so the 2× screens are the 1× ones drawn twice as large.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont Look::mono(double pixelSize) const
{
    QFont f(monoFamily);
    f.setPixelSize(qRound(pixelSize));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace ScreenParts {

void titleBar(ScreenCanvas& canvas, const Look& look, const QString& title, double height)
{
    canvas.fill(QRectF(0, 0, canvas.width(), height), look.dark ? QColor(0x18, 0x19, 0x1c) : QColor(0xe3, 0xe5, 0xe8));
    const QColor buttons[] = {QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e), QColor(0x28, 0xc8, 0x40)};
    // Counted from the right edge: the centres lie 20, 40 and 60 in, so the first colour is the
    // outermost.
    for (int i = 0; i < 3; ++i)
        canvas.circle(QPointF(canvas.width() - 20 - i * 20, height / 2), 6, buttons[i]);
    canvas.text(QPointF(canvas.width() / 2.0, height / 2 + 5), title, look.font(13, QFont::DemiBold), look.muted,
        ScreenCanvas::Align::centre);
}

void avatar(ScreenCanvas& canvas, const Look& look, QPointF centre, double radius, const QString& name)
{
    // Initials come from the first two words at most; an empty name leaves a plain circle.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString initials;
    for (const QString& word : words.mid(0, 2))
        initials += word.left(1).toUpper();
    // The colour follows from the name, so a person keeps it across avatars. The remainder is
    // taken while the hash is still unsigned, which keeps the index within 0 to 8.
    canvas.circle(centre, radius, palette(int(qHash(name) % 9)));
    canvas.text(QPointF(centre.x(), centre.y() + radius * 0.33), initials, look.font(radius * 0.85, QFont::DemiBold), Qt::white,
        ScreenCanvas::Align::centre);
}

double chip(ScreenCanvas& canvas, QPointF topLeft, const QString& text, const QFont& font, const QColor& background,
    const QColor& foreground, double height)
{
    // The padding is 0.45 of the height on either side: at height 20 a text 50 wide gives a chip
    // 68 wide.
    const double width = ScreenCanvas::advance(text, font) + height * 0.9;
    canvas.fill(QRectF(topLeft, QSizeF(width, height)), background, height / 2);
    // The baseline sits below the middle by 0.36 of the font size, which centres the capitals by
    // eye. The font must have its size set in pixels, as Look's fonts do, because pixelSize() is
    // -1 otherwise.
    canvas.text(QPointF(topLeft.x() + height * 0.45, topLeft.y() + height * 0.5 + font.pixelSize() * 0.36), text, font, foreground);
    return width;
}

void toggle(ScreenCanvas& canvas, QPointF topLeft, bool on, const QColor& accent, const QColor& off)
{
    canvas.fill(QRectF(topLeft, QSizeF(40, 22)), on ? accent : off, 11);
    // The knob's centre stays 11 from the nearer end, 40 - 11 = 29 when on, so radius 8 leaves a
    // margin of 3 all round.
    canvas.circle(QPointF(topLeft.x() + (on ? 29 : 11), topLeft.y() + 11), 8, Qt::white);
}

// The box spans 20 to 56 below topLeft and the result adds a gap of 14, so stacked fields repeat
// every 70. A value wider than the box is neither cut nor wrapped.
double field(ScreenCanvas& canvas, const Look& look, QPointF topLeft, double width, const QString& label, const QString& value)
{
    canvas.text(QPointF(topLeft.x(), topLeft.y() + 12), label, look.font(12, QFont::DemiBold), look.muted);
    const QRectF box(topLeft.x(), topLeft.y() + 20, width, 36);
    canvas.fill(box, look.dark ? look.surfaceAlt : Qt::white, 6);
    canvas.frame(box, look.border, 6);
    canvas.text(QPointF(box.x() + 12, box.y() + 23), value, look.font(14), look.text);
    return box.bottom() + 14;
}

void navigation(ScreenCanvas& canvas, const Look& look, const QRectF& area, const QStringList& entries, int active)
{
    canvas.fill(area, look.surfaceAlt);
    double y = area.top() + 20;
    for (int i = 0; i < entries.size(); ++i) {
        // The highlight is painted before its label, or it would cover it. An index outside the
        // list, such as -1, highlights nothing.
        if (i == active)
            canvas.fill(QRectF(area.left() + 8, y - 4, area.width() - 16, 30), look.accent, 6);
        canvas.text(QPointF(area.left() + 22, y + 16), entries[i], look.font(13, i == active ? QFont::DemiBold : QFont::Normal),
            i == active ? QColor(Qt::white) : look.text);
        y += 36;
    }
}

QColor palette(int n)
{
    static const QColor colours[] = {QColor(0x25, 0x63, 0xeb), QColor(0x16, 0xa3, 0x4a), QColor(0xdc, 0x26, 0x26),
        QColor(0x93, 0x33, 0xea), QColor(0xea, 0x58, 0x0c), QColor(0x0d, 0x94, 0x88), QColor(0xdb, 0x27, 0x77),
        QColor(0xca, 0x8a, 0x04), QColor(0x47, 0x55, 0x69)};
    // The second remainder handles negative n, for which % gives a negative result: -1 becomes 8,
    // and 9 wraps to 0.
    return colours[((n % 9) + 9) % 9];
}

}
