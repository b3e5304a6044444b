#include "redact/TesseractRecognizer.h"

#include "redact/LineCuts.h"
#include "redact/TesseractEngines.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QByteArrayList>
#include <QMutex>
#include <QPainter>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <functional>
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
// joined by one blank. `origin` is where the image set on the engine sits on the page.
QList<RecognizedLine> recognizedLines(tesseract::TessBaseAPI& engine, double scale, QPoint origin = {})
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
            const QRectF box((origin.x() + left) * scale, (origin.y() + top) * scale, (right - left) * scale, (bottom - top) * scale);
            line.glyphs << RecognizedGlyph{line.text.size(), symbol.size(), box};
            line.text += symbol;
        } while (!it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_SYMBOL) && it->Next(tesseract::RIL_SYMBOL));
        if (!line.glyphs.isEmpty())
            lines << line;
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

// The languages the words of the last reading on `engine` came from.
QByteArrayList languagesRead(tesseract::TessBaseAPI& engine)
{
    QByteArrayList languages;
    const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it)
        return languages;
    do {
        if (const char* language = it->WordRecognitionLanguage(); language && !languages.contains(language))
            languages << language;
    } while (it->Next(tesseract::RIL_WORD));
    return languages;
}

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

// Tasks shared by the calling thread and helpers: each takes the next task until none is left.
struct Tasks {
    qsizetype count = 0;
    std::function<void(qsizetype)> run;
    std::atomic<qsizetype> next = 0;
    QMutex mutex;
    QWaitCondition allDone;
    qsizetype doneCount = 0;

    void work()
    {
        for (qsizetype task = next++; task < count; task = next++) {
            run(task);
            const QMutexLocker lock(&mutex);
            if (++doneCount == count)
                allDone.wakeAll();
        }
    }
};

// Helpers never wait for each other, so a caller that itself runs on a pool cannot starve them.
QThreadPool& helperPool()
{
    static QThreadPool pool;
    return pool;
}

// Runs `run(0)` … `run(count - 1)` on up to `workers` threads, this one among them, and returns
// when all have ended.
void runInParallel(int workers, qsizetype count, std::function<void(qsizetype)> run)
{
    auto tasks = std::make_shared<Tasks>();
    tasks->count = count;
    tasks->run = std::move(run);
    for (qsizetype helper = 1; helper < std::min<qsizetype>(workers, count); ++helper)
        helperPool().start([tasks] { tasks->work(); });
    tasks->work();
    QMutexLocker lock(&tasks->mutex);
    while (tasks->doneCount < count)
        tasks->allDone.wait(&tasks->mutex);
}

// Reads the page, or the part of it in `rect`, on an engine of its own.
QList<RecognizedLine> readPiece(const TesseractEngines::Settings& engines, const Page& page, std::optional<QRect> rect)
{
    const TesseractEngines::Lease engine = TesseractEngines::lease(engines);
    if (!engine)
        return {};
    setPage(*engine.get(), page);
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

// A full reading tries each line first in the language that read the line before; when that
// reading is not good enough, in the main (first) language, then in the others in their order.
// Of those that improved the reading, the last one is the language for the next line.
class LanguageChain {
public:
    explicit LanguageChain(const QByteArray& languages)
        : languages(languages.split('+'))
    {
    }

    const QByteArray& first() const { return languages.first(); }

    // The languages in the order a line beginning with `language` tries them, as one engine's
    // list: the engine tries its first language, then the rest in order.
    QByteArray order(const QByteArray& language) const
    {
        QByteArrayList order = {language};
        for (const QByteArray& other : languages) {
            if (other != language)
                order << other;
        }
        return order.join('+');
    }

    // The language for the next line after a line begun in `language` was read in `read`.
    QByteArray next(const QByteArray& language, const QByteArrayList& read) const
    {
        QByteArray last = language;
        for (const QByteArray& tried : order(language).split('+')) {
            if (read.contains(tried))
                last = tried;
        }
        return last;
    }

private:
    QByteArrayList languages;
};

// One line read alone, begun in `language`, and the language it hands to the next line.
struct LineReading {
    QByteArray language;
    QByteArray nextLanguage;
    QList<RecognizedLine> lines;
};

LineReading readLine(const LanguageChain& chain, bool keepEngines, const Page& page, const QRect& cut, const QByteArray& language)
{
    LineReading reading{language, language, {}};
    const TesseractEngines::Lease engine = TesseractEngines::lease({chain.order(language), keepEngines});
    if (!engine)
        return reading;
    const uchar* corner = page.pixels.constBits() + qsizetype(cut.y()) * page.pixels.bytesPerLine() + cut.x() * 4;
    engine->SetImage(corner, cut.width(), cut.height(), 4, int(page.pixels.bytesPerLine()));
    engine->SetSourceResolution(page.dpi);
    engine->SetPageSegMode(tesseract::PSM_RAW_LINE);
    if (engine->Recognize(nullptr) != 0)
        return reading;
    reading.lines = recognizedLines(*engine.get(), page.scale, cut.topLeft());
    reading.nextLanguage = chain.next(language, languagesRead(*engine.get()));
    return reading;
}

// The cuts of one text line make one recognised line, as in a full reading.
QList<RecognizedLine> linesByRow(const QList<LineCut>& cuts, const QList<LineReading>& readings)
{
    QList<RecognizedLine> lines;
    std::optional<qsizetype> lastRow;
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        for (const RecognizedLine& read : readings[i].lines) {
            if (lastRow != cuts[i].row || lines.isEmpty()) {
                lines << read;
                lastRow = cuts[i].row;
                continue;
            }
            RecognizedLine& line = lines.last();
            line.text += QLatin1Char(' ');
            for (RecognizedGlyph glyph : read.glyphs) {
                glyph.start += line.text.size();
                line.glyphs << glyph;
            }
            line.text += read.text;
        }
    }
    return lines;
}

// Consecutive cuts, about the same total width each (a line's reading time grows with its
// width), several for each worker so that one slow run does not hold the others up.
QList<std::pair<qsizetype, qsizetype>> runsOf(const QList<LineCut>& cuts, int workers)
{
    constexpr int runsPerWorker = 4;
    qint64 total = 0;
    for (const LineCut& cut : cuts)
        total += cut.rect.width();
    const qsizetype count = std::clamp<qsizetype>(workers * runsPerWorker, 1, std::max<qsizetype>(1, cuts.size()));
    QList<std::pair<qsizetype, qsizetype>> runs;
    qsizetype begin = 0;
    qint64 width = 0;
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        width += cuts[i].rect.width();
        if (width * count >= total * (runs.size() + 1) || i + 1 == cuts.size()) {
            runs << std::pair{begin, i + 1};
            begin = i + 1;
        }
    }
    return runs;
}

// Each line read alone from the rectangle a full reading would cut for it, runs of lines on
// several workers. A run after the first cannot know the language its first line would begin
// in; it guesses the main one, and afterwards every line begun in another language than the
// line before it handed on is read again, until the chain agrees with a full reading's.
QList<RecognizedLine> readCutLines(const TesseractRecognizer::Options& options, const Page& page, const QList<LineCut>& cuts)
{
    const LanguageChain chain(options.languages);
    QList<LineReading> readings(cuts.size());
    const auto runs = runsOf(cuts, options.workers);
    runInParallel(options.workers, runs.size(), [&](qsizetype run) {
        QByteArray language = chain.first();
        for (qsizetype i = runs[run].first; i < runs[run].second; ++i) {
            readings[i] = readLine(chain, options.keepEngines, page, cuts[i].rect, language);
            language = readings[i].nextLanguage;
        }
    });
    QByteArray language = chain.first();
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        if (readings[i].language != language)
            readings[i] = readLine(chain, options.keepEngines, page, cuts[i].rect, language);
        language = readings[i].nextLanguage;
    }
    return linesByRow(cuts, readings);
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
    const QSize pageSize = page.pixels.size();

    // One engine reads the whole page, or lays it out for the workers.
    QList<LineCut> cuts;
    QList<QRect> blocks;
    {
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
        return readCutLines(options, page, cuts);
    case Split::Blocks: {
        sortByArea(blocks);
        QList<QList<RecognizedLine>> read(blocks.size());
        runInParallel(options.workers, blocks.size(), [&](qsizetype i) { read[i] = readPiece(engineSettings, page, blocks[i]); });
        return joined(std::move(read));
    }
    case Split::MaskedBlocks: {
        const QList<Page> pages = maskedPages(page, blocks, int(std::clamp<qsizetype>(blocks.size(), 1, options.workers)));
        QList<QList<RecognizedLine>> read(pages.size());
        runInParallel(options.workers, pages.size(), [&](qsizetype i) { read[i] = readPiece(engineSettings, pages[i], std::nullopt); });
        return joined(std::move(read));
    }
    }
    return {};
}
