/*
 * Draws small line icons as vectors. A compile-time table pairs each symbol name with a plain
 * function that strokes it on the 24-unit grid; icon() finds the row and wraps its function in a
 * SymbolEngine that the QIcon owns. When Qt asks for a picture, the engine fits the grid into the
 * target, sets pen and brush, and then calls the function. The drawings therefore set no pen,
 * colour or brush of their own.
 */
#include "ui/Symbols.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace Symbols {
namespace {

// Every drawing works on a 24 × 24 grid with 2-unit round strokes; the engine scales it.
constexpr double grid = 24;
using Drawing = void (*)(QPainter&);

void arrowUpRight(QPainter& p)
{
    p.drawLine(QPointF(6, 18), QPointF(18, 6));
    p.drawPolyline(QPolygonF({{9, 6}, {18, 6}, {18, 15}}));
}

void rectangle(QPainter& p)
{
    p.drawRoundedRect(QRectF(3, 6, 18, 12), 2, 2);
}

void textFormat(QPainter& p)
{
    p.drawPolyline(QPolygonF({{2.5, 19}, {8, 5}, {13.5, 19}}));
    p.drawLine(QPointF(4.7, 14), QPointF(11.3, 14));
    // The bowl reaches x = 17.5 + 2.9 = 20.4 and y = 15.8 + 3.2 = 19, so it meets the stem and
    // stands on the capital's baseline.
    p.drawEllipse(QPointF(17.5, 15.8), 2.9, 3.2);
    p.drawLine(QPointF(20.5, 12), QPointF(20.5, 19));
}

void highlighter(QPainter& p)
{
    // An upright marker, tilted to the right, above the line it draws.
    p.save();
    // The origin moves to where body and nib meet, so both tilt about that point: negative y is
    // the body, positive y the nib.
    p.translate(12, 10.5);
    p.rotate(40);
    p.drawRoundedRect(QRectF(-3, -9, 6, 9), 1, 1);
    p.drawPolygon(QPolygonF({{-3, 0}, {3, 0}, {1.5, 5}, {-1.5, 5}}));
    p.restore();
    p.drawLine(QPointF(4, 21), QPointF(20, 21));
}

void eyeSlash(QPainter& p)
{
    QPainterPath eye(QPointF(2, 12));
    // A quadratic curve goes only halfway to its control point: with ends at y = 12 and control at
    // y = 2, the lid peaks at y = 7.
    eye.quadTo(QPointF(12, 2), QPointF(22, 12));
    eye.quadTo(QPointF(12, 22), QPointF(2, 12));
    p.drawPath(eye);
    p.drawEllipse(QPointF(12, 12), 3, 3);
    p.drawLine(QPointF(4, 3), QPointF(20, 21));
}

void sparkle(QPainter& p, QPointF centre, double reach)
{
    p.drawLine(centre - QPointF(reach, 0), centre + QPointF(reach, 0));
    p.drawLine(centre - QPointF(0, reach), centre + QPointF(0, reach));
}

void wandAndStars(QPainter& p)
{
    p.drawLine(QPointF(3, 21), QPointF(14, 10));
    p.drawLine(QPointF(14, 10), QPointF(16.5, 7.5));
    sparkle(p, QPointF(8, 5), 2.5);
    sparkle(p, QPointF(19, 13), 2.5);
    sparkle(p, QPointF(19.5, 3.5), 1.5);
}

void arrowUturnBackward(QPainter& p)
{
    p.drawPolyline(QPolygonF({{8, 4}, {4, 8}, {8, 12}}));
    QPainterPath turn(QPointF(4, 8));
    turn.lineTo(14, 8);
    // The circle is centred on (14, 13) with radius 5. The arc starts at 90°, exactly where the
    // line ended at (14, 8), and sweeps clockwise to (14, 18); another start point would add a
    // joining line.
    turn.arcTo(QRectF(9, 8, 10, 10), 90, -180);
    turn.lineTo(8, 18);
    p.drawPath(turn);
}

void link(QPainter& p)
{
    p.save();
    p.translate(12, 12);
    p.rotate(-45);
    // The corner radius is half the height, which makes the ends semicircles. The two links
    // overlap from -1.5 to 1.5 around the origin.
    p.drawRoundedRect(QRectF(-10, -3.5, 11.5, 7), 3.5, 3.5);
    p.drawRoundedRect(QRectF(-1.5, -3.5, 11.5, 7), 3.5, 3.5);
    p.restore();
}

void cameraViewfinder(QPainter& p)
{
    p.drawPolyline(QPolygonF({{3, 8}, {3, 3}, {8, 3}}));
    p.drawPolyline(QPolygonF({{16, 3}, {21, 3}, {21, 8}}));
    p.drawPolyline(QPolygonF({{21, 16}, {21, 21}, {16, 21}}));
    p.drawPolyline(QPolygonF({{8, 21}, {3, 21}, {3, 16}}));
    QPainterPath body;
    body.addRoundedRect(QRectF(7, 9, 10, 7.5), 1.5, 1.5);
    body.moveTo(10, 9);
    body.lineTo(10.8, 7.5);
    body.lineTo(13.2, 7.5);
    body.lineTo(14, 9);
    p.drawPath(body);
    p.drawEllipse(QPointF(12, 12.8), 2, 2);
}

struct Symbol {
    Name name;
    Drawing drawing;
};

constexpr Symbol symbols[] = {
    {"arrow.up.right", arrowUpRight},
    {"rectangle", rectangle},
    {"textformat", textFormat},
    {"highlighter", highlighter},
    {"eye.slash", eyeSlash},
    {"wand.and.stars", wandAndStars},
    {"arrow.uturn.backward", arrowUturnBackward},
    {"link", link},
    {"camera.viewfinder", cameraViewfinder},
};

// Each row's name is a drawn one; with one row per drawn name, in their order, every name that
// compiles has its drawing.
constexpr bool everyNameDrawnOnce()
{
    // Equal sizes keep the index below within both arrays.
    if (std::size(symbols) != std::size(drawnNames))
        return false;
    for (std::size_t i = 0; i < std::size(symbols); ++i) {
        if (symbols[i].name.view() != drawnNames[i])
            return false;
    }
    return true;
}
static_assert(everyNameDrawnOnce());

// The palette is read at each call, so a later paint picks up a changed theme. Normal and Active
// share the default ink.
QColor inkFor(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }
}

class SymbolEngine : public QIconEngine {
public:
    explicit SymbolEngine(Drawing drawing) : m_drawing(drawing) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QRectF area(rect);
        const double side = std::min(area.width(), area.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Centres the largest square that fits: a 30 × 20 area at the origin gives side 20 and an
        // offset of (5, 0). Translating before scaling keeps that offset in the target's units.
        painter->translate(area.center() - QPointF(side / 2, side / 2));
        painter->scale(side / grid, side / grid);
        // The width is in grid units and scales with the drawing: at side 48 a stroke is 4 wide.
        painter->setPen(QPen(inkFor(mode), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        m_drawing(*painter);
        painter->restore();
    }

    // Qt's default leaves the new pixmap uninitialised; a symbol needs a transparent ground.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap canvas(size);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return canvas;
    }

    QIconEngine* clone() const override { return new SymbolEngine(m_drawing); }

private:
    Drawing m_drawing;
};

}

QIcon icon(Name name)
{
    const auto* found = std::find_if(std::begin(symbols), std::end(symbols),
                                     [name](const Symbol& symbol) { return symbol.name == name; });
    // The result needs no check for the end: a Name only compiles if it is in drawnNames, and the
    // static_assert gives each of those a row.
    return QIcon(new SymbolEngine(found->drawing));
}

QList<Name> names()
{
    QList<Name> all;
    for (const Symbol& symbol : symbols)
        all << symbol.name;
    return all;
}

}
