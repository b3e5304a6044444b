#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QUrl>
#include <optional>

struct LoadedImage {
    // Fully decoded, in the file's own depth (16 bits per channel stay 16); its offset is where
    // a capture lay on the screens, in pixels (a file without one says (0, 0)).
    QImage image;
    // Image pixels per point of the screen it shows: a whole number, at least 1.
    double unit = 1;
    // The resolution an edited copy carries (Resolution::keptDotsPerMetre).
    int dotsPerMetre = 0;
};

namespace ImageLoader {

// The first image of the file and its unit, from the horizontal resolution (dpi ÷ 72, rounded,
// half away from zero; 1 without a resolution). None for a file that is missing, not a regular
// file (a pipe would keep the reader waiting for a writer), not an image, corrupt, truncated,
// claims dimensions no screen produces, or is not decoded before `deadline`.
std::optional<LoadedImage> load(const QUrl& url, QDeadlineTimer deadline = QDeadlineTimer::Forever);

}
