#include "redact/LineCuts.h"

#include <tesseract/baseapi.h>
#include <tesseract/pageiterator.h>

#include <algorithm>
#include <memory>

namespace {

// Tesseract pads every line image by this many pixels on each side.
constexpr int linePadding = 4;
constexpr int rowsPerLineAtMost = 3;

}

// Tesseract works bottom-up: y grows upwards from the page's bottom edge. A line's image is the
// box of its words, stretched down to the row's descenders and up to its ascenders as measured
// from the baseline under the words' middle, padded, and clipped to the page. The arithmetic is
// Tesseract's own, float sums truncated to whole pixels, so the rectangles agree with its cuts;
// only the baseline, which the layout reports rounded to whole pixels, can put a cut one pixel
// off.
QList<LineCut> lineCuts(tesseract::TessBaseAPI& engine, QSize pageSize)
{
    QList<LineCut> cuts;
    // Words merged as a full reading merges them before it reads each group as one line.
    const std::unique_ptr<tesseract::PageIterator> it(engine.AnalyseLayout(true));
    if (!it)
        return cuts;
    it->SetBoundingBoxComponents(true, true);
    const int pageHeight = pageSize.height();
    const QRect page(QPoint(), pageSize);
    qsizetype row = -1;
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            ++row;
        int left = 0, top = 0, right = 0, bottom = 0;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom) || !it->Baseline(tesseract::RIL_WORD, &x1, &y1, &x2, &y2))
            continue;
        float rowHeight = 0, descenders = 0, ascenders = 0;
        it->RowAttributes(&rowHeight, &descenders, &ascenders);
        const float xHeight = rowHeight - ascenders + descenders;

        const int middle = (left + right) / 2;
        const float baseline = pageHeight - (y1 + float(y2 - y1) * float(middle - x1) / float(std::max(1, x2 - x1)));
        int lineBottom = pageHeight - bottom;
        int lineTop = pageHeight - top;
        if (baseline + descenders < lineBottom)
            lineBottom = int(baseline + descenders);
        if (baseline + xHeight + ascenders > lineTop)
            lineTop = int(baseline + xHeight + ascenders);
        const QRect rect = QRect(QPoint(left - linePadding, pageHeight - lineTop - linePadding),
                               QPoint(right + linePadding - 1, pageHeight - lineBottom + linePadding - 1))
            & page;
        if (rect.isEmpty() || rect.height() > rowsPerLineAtMost * rowHeight + 2 * linePadding)
            continue;
        cuts << LineCut{rect, row};
    } while (it->Next(tesseract::RIL_WORD));
    return cuts;
}
