#include "redact/AutoRedact.h"
#include "redact/reader/TesseractRecognizer.h"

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

// The first three lines hold one sensitive item each. The line without any must stay last, because
// expectEveryItemHidden takes the bottom quarter of the image as the part to leave uncovered.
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
    // Each line gets a band 60 points high: four lines at unit 2 make an image of 1280 by 480.
    Drawn drawn{QImage(640 * unit, 60 * unit * int(lines.size()), QImage::Format_ARGB32_Premultiplied), {}};
    // 72 dots per inch for each unit, turned into dots per metre: 2835 at unit 1 and 5669 at unit
    // 2.
    drawn.image.setDotsPerMeterX(qRound(72.0 * unit / 0.0254));
    drawn.image.setDotsPerMeterY(qRound(72.0 * unit / 0.0254));
    drawn.image.fill(background);
    QPainter painter(&drawn.image);
    QFont font("DejaVu Sans");
    // Set in pixels, not points, so the resolution given above doesn't scale the text a second
    // time.
    font.setPixelSize(22 * unit);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF origin(20 * unit, (40 + 60 * i) * unit);
        painter.drawText(origin, lines[i]);
        for (const AutoRedact::TextRange& range : AutoRedact::sensitiveRanges(lines[i])) {
            // The width of the text before the range gives its left edge. The tight rectangle is
            // relative to the baseline, hence the shift by both coordinates.
            const double left = origin.x() + metrics.horizontalAdvance(lines[i].left(range.start));
            drawn.items << metrics.tightBoundingRect(lines[i].mid(range.start, range.length)).translated(left, origin.y());
        }
    }
    return drawn;
}

// What the program's own reading (the reader program) gives for an image at one pixel per
// point; a reading that could not run fails the test.
QList<QRectF> detected(const QImage& image)
{
    const AutoRedact::Result result = AutoRedact::detect(image, 1);
    if (const auto* failure = std::get_if<ReadingFailure>(&result)) {
        ADD_FAILURE() << "the reading could not run: " << int(*failure);
        return {};
    }
    return std::get<QList<QRectF>>(result);
}

// One rectangle must hold the whole item; two that cover it only together don't count.
bool hidden(const QRectF& item, const QList<QRectF>& rectangles)
{
    return std::any_of(rectangles.begin(), rectangles.end(), [&](const QRectF& r) { return r.contains(item); });
}

void expectEveryItemHidden(const Drawn& drawn, const QList<QRectF>& found)
{
    // Without this an empty list would pass the loop below with nothing checked.
    ASSERT_EQ(drawn.items.size(), 3);
    for (const QRectF& item : drawn.items)
        EXPECT_TRUE(hidden(item, found)) << "item at " << item.x() << ", " << item.y();
    // The rectangles hug the items: none reaches the unmatched words' line.
    const double lastLineTop = drawn.image.height() * 3.0 / 4;
    // The limit fits images of four equal bands only: at unit 1 it is 180 of 240 pixels.
    for (const QRectF& rectangle : found)
        EXPECT_LT(rectangle.bottom(), lastLineTop);
}

TEST(TesseractDetect, HidesTheEmailPhoneAndAmountOfARenderedImage)
{
    const Drawn drawn = drawLines(sampleLines, 1);
    expectEveryItemHidden(drawn, detected(drawn.image));
}

TEST(TesseractDetect, ReadsTextOnATransparentBackground)
{
    const Drawn drawn = drawLines(sampleLines, 1, Qt::transparent);
    expectEveryItemHidden(drawn, detected(drawn.image));
}

// Boxes come back in the pixels of the image given, at 1x and 2x, and a language that is not
// installed is left out rather than failing the whole reading.
TEST(TesseractDetect, BoxesAreInTheImagesOwnPixels)
{
    struct Case {
        int unit;
        QByteArray languages;
    };
    for (const Case& c : {Case{2, "ukr+rus+eng"}, Case{1, "ukr+nosuchlanguage+eng"}}) {
        SCOPED_TRACE(c.languages.toStdString() + " at unit " + std::to_string(c.unit));
        const Drawn drawn = drawLines(sampleLines, c.unit);
        expectEveryItemHidden(drawn, AutoRedact::detect(drawn.image, c.unit, TesseractRecognizer(c.languages)));
    }
}

TEST(TesseractDetect, ImagesWithoutTextOrWithoutPixelsGiveNothing)
{
    QImage blank(800, 600, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(detected(blank).isEmpty());
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::black);
    EXPECT_TRUE(detected(tiny).isEmpty());
    EXPECT_TRUE(detected(QImage()).isEmpty());
    EXPECT_TRUE(detected(QImage::fromData(QByteArray("not an image"))).isEmpty());
}

TEST(TesseractDetect, NoInstalledLanguageGivesNothing)
{
    EXPECT_TRUE(AutoRedact::detect(drawLines(sampleLines, 1).image, 1, TesseractRecognizer("nosuchlanguage")).isEmpty());
}

TEST(TesseractDetect, GivesTheSameResultWhenRunOnSeveralThreadsAtOnce)
{
    const Drawn drawn = drawLines(sampleLines, 1);
    const QList<QRectF> alone = detected(drawn.image);
    QList<QRectF> results[3];
    std::vector<std::thread> threads;
    for (QList<QRectF>& result : results)
        threads.emplace_back([&] { result = detected(drawn.image); });
    for (std::thread& thread : threads)
        thread.join();
    for (const QList<QRectF>& result : results)
        EXPECT_EQ(result, alone);
}

}
