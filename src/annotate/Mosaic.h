#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <memory>
#include <vector>

class QColor;
class QPainter;

// What blurred regions are made of: the image cut into squares of `block` pixels on a grid tied
// to its bottom-left corner. A region shows every square it touches in one colour: the mean
// colour of the whole region, lightened or darkened by a shade drawn at random for that square
// when the mosaic is made. No square's colour follows from the pixels under it: the means of
// single squares of rendered text give the text back to anyone who renders guesses in the same
// font and compares. The shades are drawn once per mosaic, so every drawing of one mosaic (the
// screen, the saved file) is the same, and they are secret and fresh for each mosaic, so a
// second copy of the image carries nothing the first does not; averaging copies gives back
// only the region's mean.
class Mosaic {
public:
    // Shades lie within ±shadeRange of the region's mean in each colour channel.
    static constexpr int shadeRange = 16;

    // No image, or one that could not be read: a region is painted flat grey.
    Mosaic() = default;
    // Squares smaller than a pixel (or no number at all) are taken as single pixels, so that a
    // region is hidden whatever the block.
    Mosaic(const QImage& image, double block);

    // The squares' edges across an image from its left edge and down it from its top edge, each
    // list ending with the image's side: the grid tied to the bottom-left corner, the partial
    // squares along the right and top edges.
    struct Edges {
        std::vector<int> columns;
        std::vector<int> rows;
    };
    static Edges gridOf(QSize size, double block);

    bool isNull() const { return !m_grid; }
    QSize size() const;

    // Replaces, alpha included, what `painter` shows inside `region` (image pixels, in the
    // painter's user space) by the region's squares. Only the part the painter's device shows is
    // filled, so a picture drawn in bands costs each band its own share.
    void paint(QPainter& painter, const QRectF& region) const;

private:
    static void fill(QPainter& painter, const QRectF& region, const QColor& colour);

    struct Grid;
    std::shared_ptr<const Grid> m_grid;
};
