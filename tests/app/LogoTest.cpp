/*
 * Checks the logo by measuring pixels rather than comparing with stored pictures. The iconset
 * tests write PNG files to a temporary folder, read them back and test names, sizes and geometry;
 * the others examine images drawn in memory. The last test starts the real program as a child
 * process and applies the same file check to its output, so the library call and the command line
 * are held to one table of names and sizes.
 */
#include "app/Logo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct IconFile {
    const char* name;
    int pixels;
};

const IconFile iconFiles[] = {
    {"icon_16x16.png", 16},     {"icon_16x16@2x.png", 32},    {"icon_32x32.png", 32},
    {"icon_32x32@2x.png", 64},  {"icon_128x128.png", 128},    {"icon_128x128@2x.png", 256},
    {"icon_256x256.png", 256},  {"icon_256x256@2x.png", 512}, {"icon_512x512.png", 512},
    {"icon_512x512@2x.png", 1024},
};

void expectExactIconset(const QString& dir)
{
    QStringList expected;
    for (const IconFile& file : iconFiles)
        expected << file.name;
    // The folder is listed by name, so the table must be sorted before the two lists are compared.
    // Comparing whole lists catches an extra file as well as a missing one.
    expected.sort();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name), expected);
    for (const IconFile& file : iconFiles) {
        const QImage icon(dir + "/" + file.name);
        EXPECT_EQ(icon.size(), QSize(file.pixels, file.pixels)) << file.name;
    }
}

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// The box of the white letters: the only pixels with any red in them.
QRect lettersBox(const QImage& image)
{
    // Starts as a null rectangle, and uniting that with the first matching pixel gives just that
    // pixel. If nothing matches, the box stays empty, which callers have to check before using its
    // centre.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 127)
                box |= QRect(x, y, 1, 1);
    return box;
}

class LogoIconset : public ::testing::Test {
protected:
    QTemporaryDir scratch;
    QString nested() const { return scratch.path() + "/a/b/Tavelin.iconset"; }
};

TEST_F(LogoIconset, WritesTheTenFilesIntoMissingFolders)
{
    ASSERT_TRUE(Logo::writeIconset(nested()).ok());
    expectExactIconset(nested());
}

TEST_F(LogoIconset, ReplacesOldFiles)
{
    // Opening a file for writing does not create its folders, so they must exist before the old
    // files are planted.
    QDir().mkpath(nested());
    for (const char* name : {"icon_16x16.png", "icon_512x512@2x.png"}) {
        QFile old(nested() + "/" + name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not an image, and longer than nothing");
    }
    // The first call meets the planted junk and the second meets a full set of its own files; both
    // must succeed.
    ASSERT_TRUE(Logo::writeIconset(nested()).ok());
    ASSERT_TRUE(Logo::writeIconset(nested()).ok());
    expectExactIconset(nested());
}

TEST_F(LogoIconset, LargestIconHasItsSquare92PixelsFromEachEdge)
{
    ASSERT_TRUE(Logo::writeIconset(nested()).ok());
    const QImage icon = QImage(nested() + "/icon_512x512@2x.png").convertToFormat(QImage::Format_ARGB32);
    // A file that cannot be read gives a null image of width 0, so this stops the test before any
    // pixel is looked up.
    ASSERT_EQ(icon.width(), 1024);

    // 0.09 × 1024 = 92.16: the first 92 pixels on every side are empty, pixel 92 is 84 % covered.
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            // The far limit is 1024 - 92 = 932, which makes 931 the last column or row that may
            // hold any colour.
            if (x < 92 || y < 92 || x >= 932 || y >= 932) {
                ASSERT_EQ(alphaAt(icon, x, y), 0) << x << "," << y;
            }
        }
    }
    // The square runs from 92.16 to 931.84, so the outermost pixel on each side is covered by 0.84
    // and its alpha should be near 214. The points lie at mid-edge, away from the rounded corners.
    for (const QPoint edge : {QPoint(92, 512), QPoint(931, 512), QPoint(512, 92), QPoint(512, 931)})
        EXPECT_NEAR(alphaAt(icon, edge.x(), edge.y()), 0.84 * 255, 8) << edge.x() << "," << edge.y();
    // One pixel further in, coverage is complete, so the brand colour must match exactly, without
    // blending.
    EXPECT_EQ(icon.pixel(93, 512), Logo::brand().rgba());

    // Corner radius 0.22 × 839.68 = 184.73: on the diagonal the arc crosses at 145.8 pixels.
    EXPECT_EQ(alphaAt(icon, 144, 144), 0);
    EXPECT_EQ(alphaAt(icon, 148, 148), 255);
    // Pixel i mirrors to 1023 - i, so these two repeat the corner check at the opposite end of the
    // diagonal.
    EXPECT_EQ(alphaAt(icon, 1023 - 144, 1023 - 144), 0);
    EXPECT_EQ(alphaAt(icon, 1023 - 148, 1023 - 148), 255);
}

TEST(Logo, LettersAreCentredAndReachOneLimit)
{
    for (const double inset : {0.0, 0.09}) {
        const QImage mark = Logo::image(1024, false, inset).convertToFormat(QImage::Format_ARGB32);
        const double side = 1024 * (1 - 2 * inset);
        const QRect box = lettersBox(mark);
        ASSERT_FALSE(box.isEmpty());
        // The box centre is a pixel index; adding 0.5 turns it into a coordinate, comparable with
        // the image's middle at 512.
        EXPECT_NEAR(box.center().x() + 0.5, 512, 2) << inset;
        EXPECT_NEAR(box.center().y() + 0.5, 512, 2) << inset;
        // Both limits are shares of the square's side, not of the image. With inset 0.09 the side
        // is 839.68, which allows letters about 621 pixels wide or 470 high.
        const double widthUse = box.width() / (0.74 * side);
        const double heightUse = box.height() / (0.56 * side);
        // The larger ratio must be about 1, so the letters fill one limit, while the smaller shows
        // that the other limit is not exceeded.
        EXPECT_NEAR(std::max(widthUse, heightUse), 1.0, 0.01) << inset;
        EXPECT_LE(std::min(widthUse, heightUse), 1.0) << inset;
    }
}

TEST(Logo, TemplateIsABlackSquareWithTransparentLetters)
{
    const QImage mark = Logo::image(32, true).convertToFormat(QImage::Format_ARGB32);
    int holes = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = mark.pixel(x, y);
            if (qAlpha(pixel) > 0) {
                // The OR of the three channels is 0 only when all of them are 0. Fully transparent
                // pixels are left out, as their colour cannot be seen.
                ASSERT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << x << "," << y;
            }
            // Looks only at the 18 × 18 pixels in the middle, so that the transparent rounded
            // corners are not counted as letters.
            const bool insideRoundedSquare = x >= 7 && x < 25 && y >= 7 && y < 25;
            holes += insideRoundedSquare && qAlpha(pixel) < 64;
        }
    EXPECT_EQ(alphaAt(mark, 0, 0), 0);      // the rounded corner
    EXPECT_EQ(alphaAt(mark, 16, 0), 255);   // the square reaches the edge
    EXPECT_GT(holes, 25);                   // the letters are cut out
}

// Every X11 tray shows icons untinted, on panels from black to white.
TEST(Logo, TrayImageStandsOutOnDarkAndLightPanels)
{
    const QIcon icon = Logo::trayImage();
    EXPECT_FALSE(icon.isMask());
    for (const QColor panel : {QColor(Qt::black), QColor(0x3c, 0x3c, 0x3c), QColor(0xd6, 0xd6, 0xd6), QColor(Qt::white)}) {
        QImage shown(22, 22, QImage::Format_ARGB32);
        shown.fill(panel);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter painter(&shown);
            icon.paint(&painter, shown.rect());
        }
        int distinct = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) {
                const QColor seen = shown.pixelColor(x, y);
                // The sum runs from 0 to 765. White on the 0xd6 grey gives only 3 × 41 = 123 and
                // does not count, while black on 0x3c gives 3 × 60 = 180 and does.
                const int difference = std::abs(seen.red() - panel.red()) + std::abs(seen.green() - panel.green())
                    + std::abs(seen.blue() - panel.blue());
                distinct += difference > 150;
            }
        EXPECT_GT(distinct, 22 * 22 / 2) << panel.name().toStdString();
    }
}

TEST(LogoCommandLine, WritesTheIconsetWithoutADisplayAndExitsZero)
{
    QTemporaryDir scratch;
    const QString dir = scratch.path() + "/new/icons";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, or the child could inherit a platform choice that hides a need for
    // a display.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(variable);
    QProcess tavelin;
    tavelin.setProcessEnvironment(environment);
    tavelin.start(TAVELIN_BINARY_DIR "/tavelin", {"--make-iconset", dir});
    ASSERT_TRUE(tavelin.waitForFinished(60000));
    EXPECT_EQ(tavelin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavelin.exitCode(), 0);
    EXPECT_TRUE(tavelin.readAllStandardOutput().isEmpty());
    expectExactIconset(dir);
}

}
