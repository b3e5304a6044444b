#pragma once

#include <QImage>
#include <QUrl>
#include <optional>

struct LoadedImage {
    QImage image; // fully decoded, in the file's own depth (16 bits per channel stay 16)
    // Image pixels per point of the screen it shows: a whole number, at least 1.
    double unit = 1;
};

namespace ImageLoader {

// The first image of the file and its unit, from the horizontal resolution (dpi ÷ 72, rounded,
// half away from zero; 1 without a resolution). None for a file that is missing, not an image,
// corrupt, truncated, or claims dimensions no screen produces.
std::optional<LoadedImage> load(const QUrl& url);

}
