/*
 * Checks text detection with the real model from the build tree, on images the tests paint
 * themselves. Painting a line also records where its ink lies, and the detector's boxes are then
 * held against those rectangles: a line counts as found when exactly one box contains it whole. A
 * small mixed screen is tried at two scales and plain ones at sizes beyond a single run, and the
 * last test covers models that cannot be loaded.
 */
#include "redact/reader/TextBoxDetector.h"
#include "redact/reader/TextModelFile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Screen {
    QImage image;
    QList<QRectF> lines; // the ink of each drawn line
};

// A small screen at `unit` pixels per point: plain lines, light text on a coloured chip, small
// grey text on grey, and two columns of a table close together.
Screen drawScreen(int unit)
{
    Screen screen{QImage(720 * unit, 300 * unit, QImage::Format_ARGB32_Premultiplied), {}};
    screen.image.setDotsPerMeterX(qRound(72.0 * unit / 0.0254));
    screen.image.setDotsPerMeterY(qRound(72.0 * unit / 0.0254));
    screen.image.fill(QColor(0xf4, 0xf5, 0xf7));
    QPainter painter(&screen.image);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&](const QString& text, QPointF at, int size, QColor colour) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size * unit);
        painter.setFont(font);
        painter.setPen(colour);
        const QPointF origin = at * unit;
        painter.drawText(origin, text);
        // tightBoundingRect() is relative to the start of the baseline, hence the shift by the
        // origin the text is drawn at. At unit 2 the point (20, 40) becomes the pixel (40, 80), so
        // the rectangles are in image pixels.
        screen.lines << QFontMetricsF(font).tightBoundingRect(text).translated(origin);
    };
    draw(QStringLiteral("Рахунок 123-456-7890 сплачено"), {20, 40}, 16, QColor(0x20, 0x20, 0x20));
    painter.setBrush(QColor(0x0f, 0x8a, 0x7e));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(16 * unit, 70 * unit, 300 * unit, 34 * unit), 17 * unit, 17 * unit);
    draw(QStringLiteral("olena.kovalenko@example.com"), {32, 93}, 15, Qt::white);
    draw(QStringLiteral("Updated 09:41 · 3 items"), {20, 140}, 11, QColor(0x8a, 0x8f, 0x98));
    // Three texts share the baseline at 190 and are recorded as three lines, so a box running from
    // one column into the next fails the test.
    draw(QStringLiteral("+380 67 123 45 67"), {20, 190}, 13, QColor(0x30, 0x30, 0x30));
    draw(QStringLiteral("12 500,00 грн"), {200, 190}, 13, QColor(0x30, 0x30, 0x30));
    draw(QStringLiteral("Оплачено"), {330, 190}, 13, QColor(0x30, 0x30, 0x30));
    return screen;
}

TEST(TextBoxDetector, FindsEachLineOnceAndNoBoxJoinsTwoLines)
{
    const TextBoxDetector detector(TextModelFile::path());
    ASSERT_TRUE(detector.isReady()) << "the setup puts the model into the build tree";
    for (const int unit : {1, 2}) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        const Screen screen = drawScreen(unit);
        const QList<QRect> boxes = detector.detect(screen.image, unit);
        for (const QRectF& line : screen.lines) {
            const auto holding = std::count_if(boxes.begin(), boxes.end(), [&](const QRect& box) { return QRectF(box).contains(line); });
            EXPECT_EQ(holding, 1) << "line at " << line.x() << ", " << line.y();
        }
        // A box that touches no line is accepted; only one that reaches into two is not. Partial
        // overlap already counts here, while a find above needs full containment.
        for (const QRect& box : boxes) {
            EXPECT_TRUE(screen.image.rect().contains(box));
            const auto touched = std::count_if(screen.lines.begin(), screen.lines.end(), [&](const QRectF& line) { return QRectF(box).intersects(line); });
            EXPECT_LE(touched, 1) << "box at " << box.x() << ", " << box.y();
        }
    }
}

// Screens larger than the net can take in one piece (a 4K screen at 100 %, a 5K one, a tall
// page): lines along the whole width, and lines at every height, so that some cross wherever
// the image is cut.
TEST(TextBoxDetector, FindsTheLinesOfScreensTooLargeForOneRun)
{
    const TextBoxDetector detector(TextModelFile::path());
    ASSERT_TRUE(detector.isReady());
    for (const QSize size : {QSize(2560, 2560), QSize(3840, 2160), QSize(5120, 2880), QSize(1920, 7560), QSize(6000, 4000)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        QImage image(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(72.0 / 0.0254));
        image.setDotsPerMeterY(qRound(72.0 / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        const QString text = QStringLiteral("Рахунок 123-456-7890 olena.kovalenko@example.com сплачено 12 500,00 грн");
        QList<QRectF> lines;
        // The start of a row shifts by 61 pixels and returns after five rows: y = 40 gives x = 20,
        // y = 137 gives 81, y = 428 gives 264 and y = 525 gives 20 again. A text is drawn only
        // where more than 700 pixels remain from its start.
        for (int y = 40; y < size.height() - 20; y += 97) {
            for (int x = 20 + (y / 97) % 5 * 61; x + 700 < size.width(); x += 1000) {
                painter.drawText(QPointF(x, y), text);
                lines << QFontMetricsF(font).tightBoundingRect(text).translated(x, y);
            }
        }
        painter.end();
        const QList<QRect> boxes = detector.detect(image, 1);
        int missed = 0;
        for (const QRectF& line : lines) {
            const auto holding = std::count_if(boxes.begin(), boxes.end(), [&](const QRect& box) { return QRectF(box).contains(line); });
            // Lines held by two boxes count as missed, like those held by none. Counting gives one
            // failure with a total for a size instead of one for each line.
            missed += holding != 1;
        }
        EXPECT_EQ(missed, 0) << "of " << lines.size() << " lines";
    }
}

TEST(TextBoxDetector, AMissingOrBrokenModelIsNotReadyAndFindsNothing)
{
    QTemporaryDir folder;
    QFile broken(folder.filePath(QStringLiteral("broken.onnx")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a model");
    broken.close();
    // Three ways to fail: no path, a path with no file, and a file that is no model. The screen
    // handed to detect() does hold text, so an empty result comes from the model's state.
    for (const QString& path : {QString(), folder.filePath(QStringLiteral("missing.onnx")), broken.fileName()}) {
        SCOPED_TRACE(path.toStdString());
        const TextBoxDetector detector(path);
        EXPECT_FALSE(detector.isReady());
        EXPECT_TRUE(detector.detect(drawScreen(1).image, 1).isEmpty());
    }
}

}
