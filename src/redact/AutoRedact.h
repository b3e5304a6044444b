#pragma once

#include "redact/ReadingFailure.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <variant>

class TextRecognizer;

// Finds sensitive text (e-mails, 3-3-4 ids, phones, amounts, long numbers) and returns the
// padded, merged image regions to blur, in image pixels with a top-left origin.
namespace AutoRedact {

// The regions to blur, or why the text could not be read: a reading that did not run is never
// reported as a screen with nothing to blur.
using Result = std::variant<QList<QRectF>, ReadingFailure>;

// Synchronous and slow (text recognition, in the reader program); never on the main thread of a
// live interface. `unit` is the image's pixels per point, as its loader found it.
[[nodiscard]] Result detect(const QImage& image, double unit);

// The regions with the given recogniser in place of the reader program.
QList<QRectF> detect(const QImage& image, double unit, const TextRecognizer& recognizer);

// Where the sensitive text of one line is: the UTF-16 ranges the patterns match, pattern by
// pattern, each pattern's matches left to right.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
};
QList<TextRange> sensitiveRanges(const QString& line);

// Runs detect in the background; `completion` is called once, on the main thread, after this
// function has returned.
void detectAsync(const QImage& image, double unit, std::function<void(Result)> completion);

}
