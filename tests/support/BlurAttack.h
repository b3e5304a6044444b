#pragma once

#include <QImage>
#include <QRandomGenerator>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>


// The re-render attack on a blurred line of text: knowing the font, size and colours of the sharp
// text around it, the grid of the squares and the form of the hidden value, the attacker renders
// guesses at the spot, pixelates them as the program used to (each square its own mean) and keeps
// those whose squares look most like what the picture shows, character by character, in a beam.
namespace BlurAttack {

enum class Kind { phone, card, amount, email };
QString name(Kind kind);
// The characters a hidden character of `kind` is searched among.
QString alphabet(Kind kind);

struct Style {
    QString family;
    int pixelSize; // at 1×
    int scale;     // image pixels per point: 1, or 2 on a HiDPI screen
    bool dark;
};

// One screen line: a sharp label, then the hidden value under a blur region.
struct Scene {
    Kind kind;
    Style style;
    QString label;
    // '#' for a digit, 'a' for a letter, anything else stands as it is.
    QString pattern;
    QString value;
    QSize size;
    QPointF labelAt; // the label's baseline origin
    double valueX;   // where the value's baseline begins
    QRectF blurred;  // the blur region, as auto-blur would lay it
    double block;    // the editor's squares: max(7 × scale, 10)
};

Scene makeScene(Kind kind, const Style& style, QRandomGenerator& random);
// The sharp screen with `value` in the value's place.
QImage draw(const Scene& scene, const QString& value);
// The family the style's font really gets here: a missing font falls back silently.
QString resolvedFamily(const Style& style);

// `image` with `region` in squares of their own means on the editor's grid of `block`: the blur
// the program used to draw.
QImage withSquareMeans(const QImage& image, const QRectF& region, double block);

// The pictures a viewer of the shared file gets, the scene's value blurred, through the
// program's PNG writer:
// - what the program used to export, each square of the grid in its own mean;
QImage exportedWithSquareMeans(const Scene& scene);
// - what its editor exports now, from a mosaic of its own;
QImage exported(const Scene& scene);
// - the mean of `copies` such exports, each from an editor of its own and so with shades of its
//   own: what an attacker who collects copies of one screenshot can make of them.
QImage meanOfExports(const Scene& scene, int copies);

struct Reading {
    QString best;       // the attacker's reading of the value
    QStringList top;    // its best few readings, best first
    int right = 0;      // hidden characters read right
    int hidden = 0;     // hidden characters in all
    bool exact = false; // the whole value read right
    bool inTop3 = false;
};

// Reads the value back from `picture` (the exported screen) with a beam of `beamWidth`.
Reading attack(const QImage& picture, const Scene& scene, int beamWidth);
// The same on the picture of each scene, on every core.
std::vector<Reading> attackEach(const std::vector<Scene>& scenes, const std::function<QImage(const Scene&)>& picture,
                                int beamWidth);

}
