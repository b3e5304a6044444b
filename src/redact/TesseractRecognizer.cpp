#include "redact/TesseractRecognizer.h"

#include "redact/LineCuts.h"
#include "redact/LinesAlone.h"
#include "redact/ParallelTasks.h"
#include "redact/TesseractEngines.h"
#include "redact/TesseractPage.h"

#include <tesseract/baseapi.h>
#include <tesseract/pageiterator.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The text blocks a layout pass finds on the page set on `engine`, grown by `margin` pixels.
QList<QRect> textBlocks(tesseract::TessBaseAPI& engine, int margin, QSize pageSize)
{
    QList<QRect> blocks;
    const std::unique_ptr<tesseract::PageIterator> it(engine.AnalyseLayout());
    if (!it)
        return blocks;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (PTIsTextType(it->BlockType()) && it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom))
            blocks << (QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).adjusted(-margin, -margin, margin, margin) & QRect(QPoint(), pageSize));
    } while (it->Next(tesseract::RIL_BLOCK));
    return blocks;
}

qint64 areaOf(const QRect& rect)
{
    return qint64(rect.width()) * rect.height();
}

// The biggest first, so that workers taking the next one end at about the same time.
void sortByArea(QList<QRect>& rects)
{
    std::stable_sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return areaOf(a) > areaOf(b); });
}

// Paints `rect` over with the colour at its left edge, row by row, so striped backgrounds stay.
void erase(QImage& pixels, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(pixels.scanLine(y));
        std::fill(row + rect.left(), row + rect.right() + 1, row[rect.left()]);
    }
}

// The page once for each of `count` workers, each without the blocks the others read; the
// blocks go to the least loaded worker by area.
QList<TesseractPage> maskedPages(const TesseractPage& page, QList<QRect> blocks, int count)
{
    sortByArea(blocks);
    QList<TesseractPage> pages(count, page);
    QList<qint64> load(count, 0);
    for (const QRect& block : blocks) {
        const auto worker = std::min_element(load.begin(), load.end()) - load.begin();
        load[worker] += areaOf(block);
        for (qsizetype other = 0; other < count; ++other) {
            if (other != worker)
                erase(pages[other].pixels, block);
        }
    }
    return pages;
}

// Reads the page, or the part of it in `rect`, on an engine of its own.
QList<RecognizedLine> readPiece(const TesseractEngines::Settings& engines, const TesseractPage& page, std::optional<QRect> rect)
{
    const TesseractEngines::Lease engine = TesseractEngines::lease(engines);
    if (!engine)
        return {};
    page.setOn(*engine.get());
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    if (rect)
        engine->SetRectangle(rect->x(), rect->y(), rect->width(), rect->height());
    if (engine->Recognize(nullptr) != 0)
        return {};
    return recognizedLines(*engine.get(), page.scale);
}

QList<RecognizedLine> joined(QList<QList<RecognizedLine>> parts)
{
    QList<RecognizedLine> lines;
    for (QList<RecognizedLine>& part : parts)
        lines << std::move(part);
    return lines;
}

}

TesseractRecognizer::TesseractRecognizer()
    : TesseractRecognizer(Options())
{
}

TesseractRecognizer::TesseractRecognizer(Options options)
    : options(std::move(options))
{
}

QList<RecognizedLine> TesseractRecognizer::recognize(const QImage& image) const
{
    if (image.isNull())
        return {};
    const TesseractEngines::Settings engineSettings{options.languages, options.keepEngines};
    const TesseractPage page = TesseractPage::of(image, options.readAtPointScale);
    const QSize pageSize = page.pixels.size();

    // One engine reads the whole page, or lays it out for the workers.
    QList<LineCut> cuts;
    QList<QRect> blocks;
    {
        TesseractEngines::Lease engine = TesseractEngines::lease(engineSettings);
        if (!engine)
            return {};
        tesseract::TessBaseAPI& api = *engine.get();
        page.setOn(api);
        api.SetPageSegMode(tesseract::PSM_AUTO);
        if (options.workers <= 1) {
            if (api.Recognize(nullptr) != 0)
                return {};
            return recognizedLines(api, page.scale);
        }
        // Layout boxes hug the ink: a margin keeps antialiased edges in a block read alone,
        // and a narrower one keeps an erased block off its neighbours.
        constexpr int blockMargin = 8;
        constexpr int erasedMargin = 2;
        switch (options.split) {
        case Split::Lines:
            cuts = lineCuts(api, pageSize);
            break;
        case Split::Blocks:
            blocks = textBlocks(api, blockMargin, pageSize);
            break;
        case Split::MaskedBlocks:
            blocks = textBlocks(api, erasedMargin, pageSize);
            break;
        }
    }

    switch (options.split) {
    case Split::Lines:
        return readLinesAlone(page, cuts, options.languages, options.keepEngines, options.workers);
    case Split::Blocks: {
        sortByArea(blocks);
        QList<QList<RecognizedLine>> read(blocks.size());
        runInParallel(options.workers, blocks.size(), [&](qsizetype i) { read[i] = readPiece(engineSettings, page, blocks[i]); });
        return joined(std::move(read));
    }
    case Split::MaskedBlocks: {
        const QList<TesseractPage> pages = maskedPages(page, blocks, int(std::clamp<qsizetype>(blocks.size(), 1, options.workers)));
        QList<QList<RecognizedLine>> read(pages.size());
        runInParallel(options.workers, pages.size(), [&](qsizetype i) { read[i] = readPiece(engineSettings, pages[i], std::nullopt); });
        return joined(std::move(read));
    }
    }
    return {};
}
