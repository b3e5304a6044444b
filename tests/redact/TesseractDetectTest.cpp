#include "redact/AutoRedact.h"
#include "redact/TesseractRecognizer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct Drawn {
    QImage image;
    QList<QRectF> items; // the ink of each sensitive item, in image pixels
};

const QStringList sampleLines = {
    "Contact: olena.kovalenko@example.com",
    "Телефон: +380 67 123 45 67",
    "Сума до сплати: 12 500 грн",
    "Огляд рахунків",
};

// Draws `lines` at `unit` pixels per point (the resolution says so), dark on `background`,
// and notes where each sensitive item's ink is.
Drawn drawLines(const QStringList& lines, int unit, QColor background = Qt::white)
{
    Drawn drawn{QImage(640 * unit, 60 * unit * int(lines.size()), QImage::Format_ARGB32_Premultiplied), {}};
    drawn.image.setDotsPerMeterX(qRound(72.0 * unit / 0.0254));
    drawn.image.setDotsPerMeterY(qRound(72.0 * unit / 0.0254));
    drawn.image.fill(background);
    QPainter painter(&drawn.image);
    QFont font("DejaVu Sans");
    font.setPixelSize(22 * unit);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF origin(20 * unit, (40 + 60 * i) * unit);
        painter.drawText(origin, lines[i]);
        for (const AutoRedact::TextRange& range : AutoRedact::sensitiveRanges(lines[i])) {
            const double left = origin.x() + metrics.horizontalAdvance(lines[i].left(range.start));
            drawn.items << metrics.tightBoundingRect(lines[i].mid(range.start, range.length)).translated(left, origin.y());
        }
    }
    return drawn;
}

bool hidden(const QRectF& item, const QList<QRectF>& rectangles)
{
    return std::any_of(rectangles.begin(), rectangles.end(), [&](const QRectF& r) { return r.contains(item); });
}

void expectEveryItemHidden(const Drawn& drawn, const QList<QRectF>& found)
{
    ASSERT_EQ(drawn.items.size(), 3);
    for (const QRectF& item : drawn.items)
        EXPECT_TRUE(hidden(item, found)) << "item at " << item.x() << ", " << item.y();
    // The rectangles hug the items: none reaches the unmatched words' line.
    const double lastLineTop = drawn.image.height() * 3.0 / 4;
    for (const QRectF& rectangle : found)
        EXPECT_LT(rectangle.bottom(), lastLineTop);
}

TEST(TesseractDetect, HidesTheEmailPhoneAndAmountOfARenderedImage)
{
    const Drawn drawn = drawLines(sampleLines, 1);
    expectEveryItemHidden(drawn, AutoRedact::detect(drawn.image));
}

TEST(TesseractDetect, ReadsTextOnATransparentBackground)
{
    const Drawn drawn = drawLines(sampleLines, 1, Qt::transparent);
    expectEveryItemHidden(drawn, AutoRedact::detect(drawn.image));
}

struct ReadingCase {
    const char* name;
    int unit;
    TesseractRecognizer::Options options;
};

class TesseractReading : public testing::TestWithParam<ReadingCase> {};

// Every way of reading gives boxes in the pixels of the image it was given.
TEST_P(TesseractReading, BoxesAreInTheImagesOwnPixels)
{
    const Drawn drawn = drawLines(sampleLines, GetParam().unit);
    expectEveryItemHidden(drawn, AutoRedact::detect(drawn.image, TesseractRecognizer(GetParam().options)));
}

TesseractRecognizer::Options with(auto change)
{
    TesseractRecognizer::Options options;
    change(options);
    return options;
}

INSTANTIATE_TEST_SUITE_P(Ways, TesseractReading,
    testing::Values(ReadingCase{"doubleResolution", 2, {}},
        ReadingCase{"doubleResolutionReadAtPointScale", 2, with([](auto& o) { o.readAtPointScale = true; })},
        ReadingCase{"blocksInParallel", 2, with([](auto& o) { o.workers = 2; })},
        ReadingCase{"linesInParallel", 1, with([](auto& o) { o.workers = 2; o.split = TesseractRecognizer::Split::Lines; })},
        ReadingCase{"linesInParallelDoubleResolution", 2, with([](auto& o) { o.workers = 2; o.split = TesseractRecognizer::Split::Lines; })},
        ReadingCase{"maskedBlocksInParallel", 1, with([](auto& o) { o.workers = 2; o.split = TesseractRecognizer::Split::MaskedBlocks; })},
        ReadingCase{"maskedBlocksInParallelDoubleResolution", 2, with([](auto& o) { o.workers = 2; o.split = TesseractRecognizer::Split::MaskedBlocks; })},
        ReadingCase{"freshEngine", 1, with([](auto& o) { o.keepEngines = false; })},
        ReadingCase{"withoutAMissingLanguage", 1, with([](auto& o) { o.languages = "ukr+nosuchlanguage+eng"; })}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// Two columns far apart are two blocks, one for each worker: each worker's page must lose the
// other's block, or a line is read twice, and keep its own, or a line is lost.
TEST(TesseractDetect, MaskedBlocksReadEachColumnOnce)
{
    const Drawn left = drawLines(sampleLines, 1);
    const Drawn right = drawLines({"Рахунок 123-456-7890", "Залишок: 48 903,17 грн", "Support: help@tavelin.example"}, 1);
    constexpr int gap = 200;
    QImage page(left.image.width() + gap + right.image.width(), left.image.height(), QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(left.image.dotsPerMeterX());
    page.setDotsPerMeterY(left.image.dotsPerMeterY());
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, left.image);
    painter.drawImage(left.image.width() + gap, 0, right.image);
    painter.end();

    TesseractRecognizer::Options options;
    options.workers = 2;
    options.split = TesseractRecognizer::Split::MaskedBlocks;
    const QList<RecognizedLine> lines = TesseractRecognizer(options).recognize(page);
    for (const QString& word : {"kovalenko@example.com", "123-456-7890", "help@tavelin.example", "Огляд"}) {
        const auto count = std::count_if(lines.begin(), lines.end(), [&](const RecognizedLine& line) { return line.text.contains(word); });
        EXPECT_EQ(count, 1) << word.toStdString();
    }
    const QList<QRectF> found = AutoRedact::detect(page, TesseractRecognizer(options));
    QList<QRectF> items = left.items;
    for (const QRectF& item : right.items)
        items << item.translated(left.image.width() + gap, 0);
    for (const QRectF& item : items)
        EXPECT_TRUE(hidden(item, found)) << "item at " << item.x() << ", " << item.y();
}

// Lines read alone from the cuts of a full reading, each begun in the language the line before
// handed on, read what the full reading reads, line for line.
TEST(TesseractDetect, LinesReadAloneReadAsTheWholePage)
{
    const QStringList mixed = sampleLines + QStringList{"Invoice 2024-0318 total 480,00 EUR", "Рахунок № 2601234567890 сплачено",
        "Support ticket from help@tavelin.example", "Переказ 3 200 грн на картку"};
    for (const int unit : {1, 2}) {
        const QImage page = drawLines(mixed, unit).image;
        TesseractRecognizer::Options lines;
        lines.workers = 2;
        lines.split = TesseractRecognizer::Split::Lines;
        const auto texts = [&](const TesseractRecognizer::Options& options) {
            std::vector<std::string> read;
            for (const RecognizedLine& line : TesseractRecognizer(options).recognize(page))
                read.push_back(line.text.toStdString());
            return read;
        };
        EXPECT_EQ(texts(lines), texts({})) << "at unit " << unit;
    }
}

TEST(TesseractDetect, ImagesWithoutTextOrWithoutPixelsGiveNothing)
{
    QImage blank(800, 600, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(AutoRedact::detect(blank).isEmpty());
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::black);
    EXPECT_TRUE(AutoRedact::detect(tiny).isEmpty());
    EXPECT_TRUE(AutoRedact::detect(QImage()).isEmpty());
    EXPECT_TRUE(AutoRedact::detect(QImage::fromData(QByteArray("not an image"))).isEmpty());
}

TEST(TesseractDetect, NoInstalledLanguageGivesNothing)
{
    TesseractRecognizer::Options missing;
    missing.languages = "nosuchlanguage";
    EXPECT_TRUE(AutoRedact::detect(drawLines(sampleLines, 1).image, TesseractRecognizer(missing)).isEmpty());
}

TEST(TesseractDetect, GivesTheSameResultWhenRunOnSeveralThreadsAtOnce)
{
    const Drawn drawn = drawLines(sampleLines, 1);
    const QList<QRectF> alone = AutoRedact::detect(drawn.image);
    QList<QRectF> results[3];
    std::vector<std::thread> threads;
    for (QList<QRectF>& result : results)
        threads.emplace_back([&] { result = AutoRedact::detect(drawn.image); });
    for (std::thread& thread : threads)
        thread.join();
    for (const QList<QRectF>& result : results)
        EXPECT_EQ(result, alone);
}

}
