#pragma once

#include "redact/TextRecognizer.h"

#include <QByteArrayList>
#include <QImage>
#include <QList>
#include <QPoint>

namespace tesseract {
class TessBaseAPI;
}

// An image as Tesseract reads it, and the way back to the image's own pixels.
struct TesseractPage {
    QImage pixels; // bytes in R, G, B, A order, as Tesseract reads them
    double scale = 1; // image pixels per pixel of `pixels`
    int dpi = 72;

    // Transparent parts shown on white; a 2× image shrunk to 1× when `atPointScale` says so.
    static TesseractPage of(const QImage& image, bool atPointScale);

    // Sets the page, or its part in `rect`, as the image `engine` reads next.
    void setOn(tesseract::TessBaseAPI& engine) const;
    void setOn(tesseract::TessBaseAPI& engine, const QRect& rect) const;
};

// The text lines of the last reading on `engine`, with the UTF-16 span and the box of every
// symbol in the pixels of the image the page came from; words are joined by one blank.
// `origin` is where the image set on the engine sits on the page.
QList<RecognizedLine> recognizedLines(tesseract::TessBaseAPI& engine, double scale, QPoint origin = {});

// The language of each word of the last reading on `engine`, in reading order.
QByteArrayList wordLanguages(tesseract::TessBaseAPI& engine);
