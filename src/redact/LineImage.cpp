#include "redact/LineImage.h"

#include <algorithm>
#include <array>

namespace {

// The reader is at its best with text some 30 pixels high; a detected box is about 1.6 times
// as high as its text.
constexpr int wantedBoxHeight = 48;
constexpr int maximumUpscale = 4;
constexpr int margin = 8;

struct Levels {
    int dark = 0;
    int light = 255;
    bool lightText = false;
};

// The box's edge is background: the detector's box reaches past the ink on every side. The ink
// is what lies far from it; its level and the background's bound the stretch.
Levels levelsOf(const QImage& crop)
{
    std::array<int, 256> edge{};
    std::array<int, 256> all{};
    const int w = crop.width(), h = crop.height();
    for (int y = 0; y < h; ++y) {
        const uchar* row = crop.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            ++all[row[x]];
            if (y == 0 || y == h - 1 || x == 0 || x == w - 1)
                ++edge[row[x]];
        }
    }
    const auto median = [](const std::array<int, 256>& histogram) {
        int total = 0;
        for (const int count : histogram)
            total += count;
        int seen = 0;
        for (int level = 0; level < 256; ++level) {
            seen += histogram[level];
            if (2 * seen >= total)
                return level;
        }
        return 255;
    };
    const int background = median(edge);
    // The ink: the level farthest from the background that a few pixels share (one in fifty
    // of the box), so that stray specks do not set it.
    const int few = std::max(1, w * h / 50);
    int darkest = 0, lightest = 255;
    for (int seen = 0; darkest < 255 && (seen += all[darkest]) < few;)
        ++darkest;
    for (int seen = 0; lightest > 0 && (seen += all[lightest]) < few;)
        --lightest;
    Levels levels;
    levels.lightText = lightest - background > background - darkest;
    levels.dark = levels.lightText ? background : darkest;
    levels.light = levels.lightText ? lightest : background;
    return levels;
}

}

LineImage LineImage::of(const QImage& grey, const QRect& box)
{
    LineImage line;
    const QImage crop = grey.copy(box);
    const Levels levels = levelsOf(crop);
    const int range = std::max(1, levels.light - levels.dark);
    std::array<uchar, 256> mapped{};
    for (int level = 0; level < 256; ++level) {
        const int stretched = std::clamp((level - levels.dark) * 255 / range, 0, 255);
        mapped[level] = uchar(levels.lightText ? 255 - stretched : stretched);
    }
    QImage stretched(crop.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < crop.height(); ++y) {
        const uchar* from = crop.constScanLine(y);
        uchar* to = stretched.scanLine(y);
        for (int x = 0; x < crop.width(); ++x)
            to[x] = mapped[from[x]];
    }

    line.upscale = std::clamp(qRound(double(wantedBoxHeight) / box.height()), 1, maximumUpscale);
    const QImage enlarged = line.upscale == 1 ? stretched
        : stretched.scaled(stretched.size() * line.upscale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    line.pixels = QImage(enlarged.size() + QSize(2 * margin, 2 * margin), QImage::Format_Grayscale8);
    line.pixels.fill(255);
    for (int y = 0; y < enlarged.height(); ++y)
        std::copy_n(enlarged.constScanLine(y), enlarged.width(), line.pixels.scanLine(y + margin) + margin);
    line.origin = box.topLeft() * line.upscale - QPoint(margin, margin);
    return line;
}
