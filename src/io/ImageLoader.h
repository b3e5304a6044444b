#pragma once

#include "io/FileHandle.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QUrl>
#include <variant>

struct LoadedImage {
    // Fully decoded, in the file's own depth (16 bits per channel stay 16); its offset is where
    // a capture lay on the screens, in pixels (a file without one says (0, 0)).
    QImage image;
    // Image pixels per point of the screen it shows: a whole number, at least 1.
    double unit = 1;
    // The resolution an edited copy carries (Resolution::keptDotsPerMetre).
    int dotsPerMetre = 0;
};

// Why a file gave no image.
struct LoadFailure {
    enum class Reason {
        unreadable, // opening or reading failed: `systemError` says why
        notRegularFile,
        notImage, // or damaged, or cut short
        tooLarge, // more pixels than a screen shows, or more bytes than free memory holds
        tooSlow, // not decoded before the deadline
    };
    Reason reason = Reason::notImage;
    int systemError = 0; // an errno value, for `unreadable`
};

using LoadResult = std::variant<LoadedImage, LoadFailure>;

namespace ImageLoader {

// The most a loaded image may be: what the screens of one desktop show, and what memory holds.
struct Limits {
    qint64 maxPixels = 0;
    qint64 maxBytes = 0; // of the file, and of the decoded image

    // Two 8K screens' pixels; half of the memory that is free right now (a gigabyte where the
    // system does not say).
    static Limits current();
};

// The file's name as the system spells it: a file URL may carry a name that is no UTF-8, its
// bytes percent-encoded.
QByteArray nativePath(const QUrl& url);

// The first image of the file and its unit, from the horizontal resolution (dpi ÷ 72, rounded,
// half away from zero; 1 without a resolution). A failure for a file that is missing, not a
// regular file (a pipe would keep the reader waiting for a writer), unreadable, not an image,
// corrupt, truncated, beyond `limits`, or not decoded before `deadline`. The file is read into
// memory first, never mapped: a mapped file whose disk fails mid-read would end the program.
LoadResult load(const QUrl& url, QDeadlineTimer deadline = QDeadlineTimer::Forever,
                const Limits& limits = Limits::current());
// The same for a file already open, read from its start.
LoadResult load(const FileHandle& file, QDeadlineTimer deadline = QDeadlineTimer::Forever,
                const Limits& limits = Limits::current());

}
