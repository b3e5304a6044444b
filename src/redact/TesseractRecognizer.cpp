#include "redact/TesseractRecognizer.h"

#include "redact/TesseractEngines.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QMutex>
#include <QPainter>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace {

constexpr double metresPerInch = 0.0254;

// Image pixels per point, from the resolution: 144 dpi is a 2× screen.
int unitOf(const QImage& image)
{
    return std::max(1, qRound(image.dotsPerMeterX() * metresPerInch / 72.0));
}

struct Page {
    QImage pixels; // bytes in R, G, B, A order, as Tesseract reads them
    double scale = 1; // image pixels per pixel of `pixels`
    int dpi = 72;
};

Page preparedPage(const QImage& image, bool readAtPointScale)
{
    Page page;
    const int unit = unitOf(image);
    page.dpi = std::clamp(qRound(image.dotsPerMeterX() * metresPerInch), 70, 2400);
    // Tesseract's own grey conversion and thresholding read the colours best. It ignores
    // alpha, so transparent parts are shown on white, as a viewer would.
    if (image.hasAlphaChannel()) {
        page.pixels = QImage(image.size(), QImage::Format_RGBA8888);
        page.pixels.fill(Qt::white);
        QPainter(&page.pixels).drawImage(0, 0, image);
    } else {
        page.pixels = image.convertToFormat(QImage::Format_RGBA8888);
    }
    if (readAtPointScale && unit > 1) {
        page.pixels = page.pixels.scaled(image.width() / unit, image.height() / unit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        page.scale = double(image.width()) / page.pixels.width();
        page.dpi = std::max(70, page.dpi / unit);
    }
    return page;
}

void setPage(tesseract::TessBaseAPI& engine, const Page& page)
{
    engine.SetImage(page.pixels.constBits(), page.pixels.width(), page.pixels.height(), 4, int(page.pixels.bytesPerLine()));
    engine.SetSourceResolution(page.dpi);
}

// Reads the recognised text lines with the UTF-16 span and the box of every symbol; words are
// joined by one blank.
QList<RecognizedLine> recognizedLines(tesseract::TessBaseAPI& engine, double scale)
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
            if (!utf8 || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
                continue;
            const QString symbol = QString::fromUtf8(utf8.get());
            const QRectF box(left * scale, top * scale, (right - left) * scale, (bottom - top) * scale);
            line.glyphs << RecognizedGlyph{line.text.size(), symbol.size(), box};
            line.text += symbol;
        } while (!it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_SYMBOL) && it->Next(tesseract::RIL_SYMBOL));
        if (!line.glyphs.isEmpty())
            lines << line;
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

// The text blocks or text lines a layout pass finds on the page set on `engine`, grown by
// `margin` pixels.
QList<QRect> textPieces(tesseract::TessBaseAPI& engine, tesseract::PageIteratorLevel level, int margin, QSize pageSize)
{
    QList<QRect> pieces;
    const std::unique_ptr<tesseract::PageIterator> it(engine.AnalyseLayout());
    if (!it)
        return pieces;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (PTIsTextType(it->BlockType()) && it->BoundingBox(level, &left, &top, &right, &bottom))
            pieces << (QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).adjusted(-margin, -margin, margin, margin) & QRect(QPoint(), pageSize));
    } while (it->Next(level));
    return pieces;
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
QList<Page> maskedPages(const Page& page, QList<QRect> blocks, int count)
{
    sortByArea(blocks);
    QList<Page> pages(count, page);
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

// One page, or the part of it in `rect`, to read.
struct Piece {
    qsizetype page = 0;
    std::optional<QRect> rect;
};

// The pieces of a page or of its masked copies, shared by the workers that read them: each
// takes the next unread piece until none is left.
struct PieceJob {
    QList<Page> pages;
    tesseract::PageSegMode mode = tesseract::PSM_AUTO;
    TesseractEngines::Settings engines;
    QList<Piece> pieces;
    QList<QList<RecognizedLine>> linesOfPiece;
    std::atomic<qsizetype> nextPiece = 0;
    QMutex mutex;
    QWaitCondition allRead;
    qsizetype readCount = 0;

    // `engine` is leased when the worker takes its first piece, unless the caller brings one.
    void work(std::optional<TesseractEngines::Lease> engine = std::nullopt)
    {
        qsizetype index = nextPiece++;
        if (index >= pieces.size())
            return;
        if (!engine)
            engine.emplace(TesseractEngines::lease(engines));
        tesseract::TessBaseAPI* api = engine->get();
        std::optional<qsizetype> pageSet;
        for (; index < pieces.size(); index = nextPiece++) {
            QList<RecognizedLine> lines;
            const Piece& piece = pieces[index];
            const Page& page = pages[piece.page];
            if (api) {
                if (pageSet != piece.page) {
                    setPage(*api, page);
                    api->SetPageSegMode(mode);
                    pageSet = piece.page;
                }
                if (piece.rect)
                    api->SetRectangle(piece.rect->x(), piece.rect->y(), piece.rect->width(), piece.rect->height());
                if (api->Recognize(nullptr) == 0)
                    lines = recognizedLines(*api, page.scale);
            }
            const QMutexLocker lock(&mutex);
            linesOfPiece[index] = std::move(lines);
            if (++readCount == pieces.size())
                allRead.wakeAll();
        }
    }

    void waitUntilRead()
    {
        QMutexLocker lock(&mutex);
        while (readCount < pieces.size())
            allRead.wait(&mutex);
    }
};

// Helpers never wait for each other, so a caller that itself runs on a pool cannot starve them.
QThreadPool& helperPool()
{
    static QThreadPool pool;
    return pool;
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
    const Page page = preparedPage(image, options.readAtPointScale);

    TesseractEngines::Lease engine = TesseractEngines::lease(engineSettings);
    if (!engine)
        return {};
    tesseract::TessBaseAPI& api = *engine.get();
    setPage(api, page);
    api.SetPageSegMode(tesseract::PSM_AUTO);
    if (options.workers <= 1) {
        if (api.Recognize(nullptr) != 0)
            return {};
        return recognizedLines(api, page.scale);
    }

    // Layout boxes hug the ink: a margin keeps antialiased edges in a piece read alone, and
    // a narrower one keeps an erased block off its neighbours.
    constexpr int blockMargin = 8;
    constexpr int lineMargin = 4;
    constexpr int erasedMargin = 2;
    auto job = std::make_shared<PieceJob>();
    job->engines = engineSettings;
    const QSize pageSize = page.pixels.size();
    switch (options.split) {
    case Split::Blocks:
    case Split::Lines: {
        const bool lines = options.split == Split::Lines;
        QList<QRect> rects = textPieces(api, lines ? tesseract::RIL_TEXTLINE : tesseract::RIL_BLOCK, lines ? lineMargin : blockMargin, pageSize);
        sortByArea(rects);
        job->pages = {page};
        job->mode = lines ? tesseract::PSM_SINGLE_LINE : tesseract::PSM_AUTO;
        for (const QRect& rect : rects)
            job->pieces << Piece{0, rect};
        break;
    }
    case Split::MaskedBlocks: {
        const QList<QRect> blocks = textPieces(api, tesseract::RIL_BLOCK, erasedMargin, pageSize);
        job->pages = maskedPages(page, blocks, int(std::clamp<qsizetype>(blocks.size(), 1, options.workers)));
        for (qsizetype index = 0; index < job->pages.size(); ++index)
            job->pieces << Piece{index, std::nullopt};
        break;
    }
    }
    job->linesOfPiece.resize(job->pieces.size());
    for (qsizetype helper = 1; helper < std::min<qsizetype>(options.workers, job->pieces.size()); ++helper)
        helperPool().start([job] { job->work(); });
    job->work(std::move(engine));
    job->waitUntilRead();

    QList<RecognizedLine> lines;
    for (QList<RecognizedLine>& pieceLines : job->linesOfPiece)
        lines << std::move(pieceLines);
    return lines;
}
