#include "redact/TesseractRecognizer.h"

#include "redact/TesseractEngines.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QMutex>
#include <QPainter>
#include <QThreadPool>
#include <QWaitCondition>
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

QList<QRect> textBlocks(tesseract::TessBaseAPI& engine, QSize pageSize)
{
    // Layout boxes hug the ink; a margin keeps antialiased edges in the block's own thresholding.
    constexpr int blockMargin = 8;
    QList<QRect> blocks;
    const std::unique_ptr<tesseract::PageIterator> it(engine.AnalyseLayout());
    if (!it)
        return blocks;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (PTIsTextType(it->BlockType()) && it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom))
            blocks << (QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).adjusted(-blockMargin, -blockMargin, blockMargin, blockMargin) & QRect(QPoint(), pageSize));
    } while (it->Next(tesseract::RIL_BLOCK));
    return blocks;
}

// The blocks of one page, shared by the workers that read them: each takes the next unread
// block until none is left.
struct BlockJob {
    Page page;
    TesseractEngines::Settings engines;
    QList<QRect> blocks;
    QList<QList<RecognizedLine>> linesOfBlock;
    std::atomic<qsizetype> nextBlock = 0;
    QMutex mutex;
    QWaitCondition allRead;
    qsizetype readCount = 0;

    // `engine` is leased when the worker takes its first block, unless the caller brings one.
    void work(std::optional<TesseractEngines::Lease> engine = std::nullopt)
    {
        qsizetype index = nextBlock++;
        if (index >= blocks.size())
            return;
        if (!engine)
            engine.emplace(TesseractEngines::lease(engines));
        tesseract::TessBaseAPI* api = engine->get();
        if (api) {
            setPage(*api, page);
            api->SetPageSegMode(tesseract::PSM_AUTO);
        }
        for (; index < blocks.size(); index = nextBlock++) {
            QList<RecognizedLine> lines;
            const QRect& block = blocks[index];
            if (api) {
                api->SetRectangle(block.x(), block.y(), block.width(), block.height());
                if (api->Recognize(nullptr) == 0)
                    lines = recognizedLines(*api, page.scale);
            }
            const QMutexLocker lock(&mutex);
            linesOfBlock[index] = std::move(lines);
            if (++readCount == blocks.size())
                allRead.wakeAll();
        }
    }

    void waitUntilRead()
    {
        QMutexLocker lock(&mutex);
        while (readCount < blocks.size())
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

    auto job = std::make_shared<BlockJob>();
    job->page = page;
    job->engines = engineSettings;
    job->blocks = textBlocks(api, page.pixels.size());
    job->linesOfBlock.resize(job->blocks.size());
    for (qsizetype helper = 1; helper < std::min<qsizetype>(options.workers, job->blocks.size()); ++helper)
        helperPool().start([job] { job->work(); });
    job->work(std::move(engine));
    job->waitUntilRead();

    QList<RecognizedLine> lines;
    for (QList<RecognizedLine>& blockLines : job->linesOfBlock)
        lines << std::move(blockLines);
    return lines;
}
