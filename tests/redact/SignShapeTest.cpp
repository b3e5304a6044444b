/*
 * Draws single glyphs and checks that the hryvnia sign is told from a 2, Z or S, and that tiny ink
 * or a box off the image gives no sign. Both tests take the image and its ink box from one helper,
 * so no text reading is involved.
 */
#include "redact/reader/SignShape.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// `glyph` drawn black on white as the reader gets a line, and the box around its ink.
std::pair<QImage, QRect> drawn(const QString& glyph, const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    QImage image(3 * pixelSize, 2 * pixelSize, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // Leaves room around the baseline: at 24 pixels the image is 72 by 48 and the origin (12, 36).
    const QPoint origin(pixelSize / 2, 3 * pixelSize / 2);
    painter.drawText(origin, glyph);
    // The tight box is relative to the origin, hence the move; one more pixel per side takes in
    // antialiased edges.
    return {image, QFontMetrics(font).tightBoundingRect(glyph).translated(origin).adjusted(-1, -1, 1, 1)};
}

TEST(SignShape, TellsTheHryvniaSignFromTheDigitItIsReadAs)
{
    const char* families[] = {"Noto Sans", "DejaVu Sans", "Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans Mono"};
    for (const char* family : families) {
        for (const int size : {24, 40}) {
            SCOPED_TRACE(std::string(family) + " at " + std::to_string(size));
            const auto [sign, signBox] = drawn(QStringLiteral(u"₴"), QString::fromLatin1(family), size);
            EXPECT_TRUE(SignShape::looksLikeHryvnia(sign, signBox));
            // The check is put to glyphs read as a 2; a Z and an S are built much like one.
            for (const QString& other : {QStringLiteral("2"), QStringLiteral("Z"), QStringLiteral("S")}) {
                const auto [image, box] = drawn(other, QString::fromLatin1(family), size);
                EXPECT_FALSE(SignShape::looksLikeHryvnia(image, box)) << other.toStdString();
            }
        }
    }
}

TEST(SignShape, TooLittleInkOrABoxOutsideTheImageIsNoSign)
{
    const auto [sign, box] = drawn(QStringLiteral(u"₴"), QStringLiteral("DejaVu Sans"), 6);
    EXPECT_FALSE(SignShape::looksLikeHryvnia(sign, box));
    EXPECT_FALSE(SignShape::looksLikeHryvnia(sign, QRect(-50, -50, 20, 20)));
    // The image is 18 pixels wide at size 6, so this box starts at x = 23, past the right edge.
    EXPECT_FALSE(SignShape::looksLikeHryvnia(sign, sign.rect().translated(sign.width() + 5, 0)));
}

}
