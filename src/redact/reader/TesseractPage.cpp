/*
 * Prepares an image for Tesseract and turns the engine's result into lines of text with a box for
 * each symbol. A page is built, then set on an engine, and the caller must run the recognition
 * before the lines are collected. Collecting uses one iterator for two loops: the inner steps
 * through a line's symbols, the outer moves on to the next line.
 */
#include "redact/reader/TesseractPage.h"

#include "io/Resolution.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QPainter>
#include <algorithm>
#include <memory>

TesseractPage TesseractPage::of(const QImage& image, double unit)
{
    TesseractPage page;
    // At 2 pixels per point this gives 144; 0.5 would give 36 and is raised to 70.
    page.dpi = std::clamp(qRound(Resolution::dotsPerInch(Resolution::dotsPerMetre(unit))), 70, 2400);
    // Tesseract's own grey conversion and thresholding read the colours best. It ignores
    // alpha, so transparent parts are shown on white, as a viewer would.
    if (image.hasAlphaChannel()) {
        page.pixels = QImage(image.size(), QImage::Format_RGBA8888);
        page.pixels.fill(Qt::white);
        QPainter(&page.pixels).drawImage(0, 0, image);
    } else {
        page.pixels = image.convertToFormat(QImage::Format_RGBA8888);
    }
    return page;
}

void TesseractPage::setOn(tesseract::TessBaseAPI& engine) const
{
    engine.SetImage(pixels.constBits(), pixels.width(), pixels.height(), 4, int(pixels.bytesPerLine()));
    engine.SetSourceResolution(dpi);
}

QList<RecognizedLine> recognizedLines(tesseract::TessBaseAPI& engine)
{
    QList<RecognizedLine> lines;
    const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it)
        return lines;
    do {
        if (it->Empty(tesseract::RIL_SYMBOL))
            continue;
        RecognizedLine line;
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_WORD) && !line.text.isEmpty())
                line.text += QLatin1Char(' ');
            const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            int left = 0, top = 0, right = 0, bottom = 0;
            // In a do-while, this still evaluates the loop's condition, so the iterator moves past
            // the skipped symbol.
            if (!utf8 || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
                continue;
            const QString symbol = QString::fromUtf8(utf8.get());
            const QRectF box(left, top, right - left, bottom - top);
            // The start is taken before the symbol is appended but after any blank: in "ab c", c
            // starts at 3.
            line.glyphs << RecognizedGlyph{line.text.size(), symbol.size(), box};
            line.text += symbol;
        } while (!it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_SYMBOL) && it->Next(tesseract::RIL_SYMBOL));
        if (!line.glyphs.isEmpty())
            lines << line;
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return lines;
}
