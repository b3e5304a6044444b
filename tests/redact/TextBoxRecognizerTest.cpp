/*
 * Runs the whole redaction on painted lines of text and checks which parts get blurred. Each case
 * draws a line, works out from the font's metrics where a digit or word lies, and compares that
 * with the rectangles from AutoRedact::detect(). One detector, which must be ready first, and one
 * recognizer built on it serve all cases of a test.
 */
#include "redact/AutoRedact.h"
#include "redact/reader/TextBoxDetector.h"
#include "redact/reader/TextBoxRecognizer.h"
#include "redact/reader/TextModelFile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A card number's last digit, where the detector's box used to stop short of it: it is read
// and blurred with the rest of the number.
TEST(TextBoxRecognizer, ACardNumbersLastDigitIsBlurredWithIt)
{
    struct Case {
        const char* family;
        int size;
        bool dark;
    };
    const Case cases[] = {
        {"DejaVu Sans Mono", 13, true}, {"Liberation Mono", 13, true}, {"Noto Sans Mono", 13, true},
        {"DejaVu Sans", 14, false},     {"Noto Sans", 12, true},
    };
    const TextBoxDetector detector(TextModelFile::path());
    ASSERT_TRUE(detector.isReady());
    const TextBoxRecognizer recognizer(detector);
    const QString label = QStringLiteral("Card:  ");
    const QString card = QStringLiteral("4731 6513 2068 3506");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size) + (c.dark ? " dark" : " light"));
        QImage image(600, 60, QImage::Format_RGB32);
        image.fill(c.dark ? QColor(0x20, 0x20, 0x24) : Qt::white);
        QPainter painter(&image);
        // Qt substitutes a family that is not installed; the metrics below come from the same font
        // object, so the expected positions follow the substitute.
        QFont font(QString::fromLatin1(c.family));
        font.setPixelSize(c.size);
        painter.setFont(font);
        painter.setPen(c.dark ? QColor(0xe0, 0xe0, 0xe0) : Qt::black);
        painter.drawText(QPointF(20, 35), label + card + QStringLiteral("  exp 09/27"));
        painter.end();
        const QFontMetricsF metrics(font);
        const double numberLeft = 20 + metrics.horizontalAdvance(label);
        // The digit's origin is the text's start at 20 plus the widths of the label and of the
        // card number without its last character; 35 is the baseline used for drawing.
        const QRectF lastDigit = metrics.tightBoundingRect(card.right(1)).translated(numberLeft + metrics.horizontalAdvance(card.chopped(1)), 35);
        const QList<QRectF> blurred = AutoRedact::detect(image, 1, recognizer);
        // One rectangle must hold the whole digit; several that cover it piece by piece do not
        // count.
        EXPECT_TRUE(std::any_of(blurred.begin(), blurred.end(), [&](const QRectF& r) { return r.contains(lastDigit); }));
    }
}

// Cyrillic words beside an e-mail address, which English read as Latin letters glued to it:
// the address is blurred, and the words before and after it are not.
TEST(TextBoxRecognizer, CyrillicWordsBesideAnAddressStaySharp)
{
    struct Case {
        const char* family;
        int size;
        const char16_t* before;
    };
    const Case cases[] = {
        {"DejaVu Sans", 14, u"Пишіть на "},
        {"Noto Sans", 15, u"Напишите нам на "},
        {"Liberation Sans", 14, u"Менеджер Олена, пошта "},
        {"DejaVu Sans Mono", 13, u"Виправлено: пишіть на "},
    };
    const TextBoxDetector detector(TextModelFile::path());
    ASSERT_TRUE(detector.isReady());
    const TextBoxRecognizer recognizer(detector);
    const QString address = QStringLiteral("zakaz@ozon.ru");
    for (const Case& c : cases) {
        const QString before = QString::fromUtf16(c.before);
        SCOPED_TRACE(std::string(c.family) + ": " + before.toStdString());
        QImage image(700, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QString::fromLatin1(c.family));
        font.setPixelSize(c.size);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString after = QStringLiteral(u" до п’ятниці");
        painter.drawText(QPointF(20, 35), before + address + after);
        painter.end();
        const QFontMetricsF metrics(font);
        // Finds the ink of a part of the line: its offset is the width of the text before it, and
        // 20 and 35 repeat the origin passed to drawText().
        const auto inkAt = [&](const QString& text, qsizetype start, qsizetype length) {
            return metrics.tightBoundingRect(text.mid(start, length)).translated(20 + metrics.horizontalAdvance(text.left(start)), 35);
        };
        const QString line = before + address + after;
        const QString words = before.trimmed();
        // For "Пишіть на " the trimmed text has 9 characters with its last space at 6, so the word
        // starts at 7 and is 2 long. Without trimming, the trailing space would be found and the
        // word would be empty.
        const qsizetype lastWordStart = words.lastIndexOf(QLatin1Char(' ')) + 1;
        const QRectF lastWordBefore = inkAt(line, lastWordStart, words.size() - lastWordStart);
        const QRectF firstWordAfter = inkAt(line, before.size() + address.size() + 1, 2);
        const QRectF addressInk = inkAt(line, before.size(), address.size());
        const QList<QRectF> blurred = AutoRedact::detect(image, 1, recognizer);
        // The blur may fall short of the address by up to 2 pixels at either end; the words are
        // shrunk by 1 pixel on each side, so a blur that only grazes their edge is no failure.
        EXPECT_TRUE(std::any_of(blurred.begin(), blurred.end(), [&](const QRectF& r) { return r.contains(addressInk.adjusted(2, 0, -2, 0)); }));
        for (const QRectF& word : {lastWordBefore, firstWordAfter})
            EXPECT_TRUE(std::none_of(blurred.begin(), blurred.end(), [&](const QRectF& r) { return r.intersects(word.adjusted(1, 1, -1, -1)); }));
    }
}

}
