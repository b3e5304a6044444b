#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class TextRecognizer;

// Finds sensitive text (e-mails, 3-3-4 ids, phones, amounts, long numbers) and returns the
// padded, merged image regions to blur, in image pixels with a top-left origin.
namespace AutoRedact {

// Synchronous and slow (text recognition); never on the main thread of a live interface.
QList<QRectF> detect(const QImage& image);

// The same with the given recogniser in place of Tesseract.
QList<QRectF> detect(const QImage& image, const TextRecognizer& recognizer);

// Where the sensitive text of one line is: the UTF-16 ranges the patterns match, pattern by
// pattern, each pattern's matches left to right.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
};
QList<TextRange> sensitiveRanges(const QString& line);

// Runs detect in the background; `completion` is called once, on the main thread, after this
// function has returned.
void detectAsync(const QImage& image, std::function<void(QList<QRectF>)> completion);

}
