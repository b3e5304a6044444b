#pragma once

#include "redact/TextRecognizer.h"

#include <QImage>
#include <QList>

namespace tesseract {
class TessBaseAPI;
}

// An image as Tesseract reads it.
struct TesseractPage {
    QImage pixels; // bytes in R, G, B, A order, as Tesseract reads them
    int dpi = 72;

    // Transparent parts shown on white; its resolution that of `unit` pixels per point.
    static TesseractPage of(const QImage& image, double unit);

    // Sets the page as the image `engine` reads next.
    void setOn(tesseract::TessBaseAPI& engine) const;
};

// The text lines of the last reading on `engine`, with the UTF-16 span and the box of every
// symbol in image pixels; words are joined by one blank.
QList<RecognizedLine> recognizedLines(tesseract::TessBaseAPI& engine);
