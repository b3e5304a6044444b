#include "redact/reader/LineImage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The reader finds text some 22 pixels high as well as larger text, while its work grows with
// the pixels it is given: small text is enlarged to about that height and no further, by
// whatever factor takes it there. A detected box is about 1.6 times as high as its text.
constexpr double wantedBoxHeight = 36;
constexpr double maximumUpscale = 4;
constexpr int margin = 8;

struct Levels {
    int background = 255;
    int ink = 0;
};

// The box's middle band is mostly the line's own background (a chip, a bubble, a card), even
// where the box reaches past it; the ink is the level farthest from it that a few pixels of the
// band share (one in fifty), so that stray specks do not set it.
Levels levelsOf(const QImage& crop)
{
    std::array<int, 256> band{};
    const int w = crop.width(), h = crop.height();
    int total = 0;
    for (int y = h / 4; y < h - h / 4; ++y) {
        const uchar* row = crop.constScanLine(y);
        for (int x = w / 20; x < w - w / 20; ++x, ++total)
            ++band[row[x]];
    }
    Levels levels;
    if (total == 0)
        return levels;
    int seen = 0, median = 0;
    for (; median < 255 && 2 * (seen += band[median]) < total; ++median) {
    }
    const int few = std::max(1, total / 50);
    int darkest = 0, lightest = 255;
    for (int count = 0; darkest < 255 && (count += band[darkest]) < few;)
        ++darkest;
    for (int count = 0; lightest > 0 && (count += band[lightest]) < few;)
        --lightest;
    levels.background = median;
    levels.ink = lightest - median > median - darkest ? lightest : darkest;
    return levels;
}

// Ink that touches the box's edge is another thing's background (the page around a chip), not
// text: it is filled with the background.
void clearEdgeInk(QImage& line)
{
    const int w = line.width(), h = line.height();
    std::vector<QPoint> stack;
    const auto push = [&](int x, int y) {
        uchar& level = line.scanLine(y)[x];
        if (level < 128) {
            level = 255;
            stack.emplace_back(x, y);
        }
    };
    for (int x = 0; x < w; ++x) {
        push(x, 0);
        push(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        push(0, y);
        push(w - 1, y);
    }
    while (!stack.empty()) {
        const QPoint at = stack.back();
        stack.pop_back();
        if (at.x() > 0)
            push(at.x() - 1, at.y());
        if (at.x() + 1 < w)
            push(at.x() + 1, at.y());
        if (at.y() > 0)
            push(at.x(), at.y() - 1);
        if (at.y() + 1 < h)
            push(at.x(), at.y() + 1);
    }
}

}

LineImage LineImage::of(const QImage& grey, const QRect& box, int enlarge)
{
    LineImage line;
    const QImage crop = grey.copy(box);
    const Levels levels = levelsOf(crop);
    // Background white, ink black, whichever is lighter on the screen.
    const int range = levels.ink == levels.background ? 1 : levels.ink - levels.background;
    std::array<uchar, 256> mapped{};
    for (int level = 0; level < 256; ++level)
        mapped[level] = uchar(255 - std::clamp((level - levels.background) * 255 / range, 0, 255));
    QImage stretched(crop.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < crop.height(); ++y) {
        const uchar* from = crop.constScanLine(y);
        uchar* to = stretched.scanLine(y);
        for (int x = 0; x < crop.width(); ++x)
            to[x] = mapped[from[x]];
    }
    clearEdgeInk(stretched);

    line.upscale = std::clamp(wantedBoxHeight / box.height(), 1.0, maximumUpscale) * enlarge;
    const QSize size = (QSizeF(stretched.size()) * line.upscale).toSize();
    const QImage enlarged = size == stretched.size() ? stretched : stretched.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    line.pixels = QImage(enlarged.size() + QSize(2 * margin, 2 * margin), QImage::Format_Grayscale8);
    line.pixels.fill(255);
    for (int y = 0; y < enlarged.height(); ++y)
        std::copy_n(enlarged.constScanLine(y), enlarged.width(), line.pixels.scanLine(y + margin) + margin);
    line.origin = QPointF(box.topLeft()) * line.upscale - QPointF(margin, margin);
    return line;
}
