#include "redact/ReadingWire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

QList<RecognizedLine> sampleLines()
{
    return {
        {QStringLiteral("olena@ukr.net"), {{0, 5, QRectF(1.5, 2, 30.25, 11)}, {5, 1, QRectF(32, 2, 8, 11)}}},
        {QStringLiteral("12 500 ₴"), {{0, 2, QRectF(0, 40, 14, 10)}, {7, 1, QRectF(50, 40, 7, 10)}}},
        {QString(), {}},
    };
}

void expectSameLines(const QList<RecognizedLine>& got, const QList<RecognizedLine>& sent)
{
    ASSERT_EQ(got.size(), sent.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, sent[i].text);
        ASSERT_EQ(got[i].glyphs.size(), sent[i].glyphs.size());
        for (qsizetype g = 0; g < got[i].glyphs.size(); ++g) {
            EXPECT_EQ(got[i].glyphs[g].start, sent[i].glyphs[g].start);
            EXPECT_EQ(got[i].glyphs[g].length, sent[i].glyphs[g].length);
            EXPECT_EQ(got[i].glyphs[g].box, sent[i].glyphs[g].box);
        }
    }
}

TEST(ReadingWire, AnswersComeBackAsSent)
{
    const auto lines = std::get<QList<RecognizedLine>>(ReadingWire::answerOf(ReadingWire::answerMessage(sampleLines())));
    expectSameLines(lines, sampleLines());
    for (const ReadingFailure failure : {ReadingFailure::notInstalled, ReadingFailure::noLanguages, ReadingFailure::stopped, ReadingFailure::tooSlow})
        EXPECT_EQ(ReadingWire::answerOf(ReadingWire::answerMessage(failure)), ReadingWire::Answer(failure));
}

// An answer cut short anywhere, or with bytes past its end, is a reader that stopped halfway,
// never a shorter list of lines.
TEST(ReadingWire, BrokenAnswersCountAsAStoppedReader)
{
    const QByteArray whole = ReadingWire::answerMessage(sampleLines());
    const ReadingWire::Answer stopped = ReadingFailure::stopped;
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        EXPECT_EQ(ReadingWire::answerOf(whole.left(cut)), stopped) << "cut at " << cut;
    EXPECT_EQ(ReadingWire::answerOf(whole + 'x'), stopped);
    QByteArray unknownFailure = ReadingWire::answerMessage(ReadingFailure::tooSlow);
    unknownFailure[unknownFailure.size() - 1] = char(99);
    EXPECT_EQ(ReadingWire::answerOf(unknownFailure), stopped);
    QByteArray unknownKind = whole;
    unknownKind[3] = char(7);
    EXPECT_EQ(ReadingWire::answerOf(unknownKind), stopped);
}

TEST(ReadingWire, ImagesComeBackWithTheirPixelsAndUnit)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
        SCOPED_TRACE(int(format));
        QImage image(37, 5, format);
        image.fill(QColor(10, 200, 30, format == QImage::Format_ARGB32_Premultiplied ? 128 : 255));
        image.setPixelColor(36, 4, Qt::red);
        // The image's own resolution says another unit: the one given travels.
        image.setDotsPerMeterX(5669);
        image.setDotsPerMeterY(5669);
        const std::optional<ReadingWire::Page> back = ReadingWire::pageOf(ReadingWire::imageMessage(image, 3));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->image.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(back->unit, 3);
    }
}

TEST(ReadingWire, BrokenImagesAreRefused)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray whole = ReadingWire::imageMessage(image, 1);
    EXPECT_FALSE(ReadingWire::pageOf(whole.left(whole.size() - 1)));
    EXPECT_FALSE(ReadingWire::pageOf(whole + 'x'));
    EXPECT_FALSE(ReadingWire::pageOf(QByteArray()));
    // A unit the detector would divide by zero or less, or that is no number.
    for (const double unit : {0.0, -2.0, 0.5, std::nan("")})
        EXPECT_FALSE(ReadingWire::pageOf(ReadingWire::imageMessage(image, unit))) << unit;
    // The header's fields made wrong (the tag, a side, the format), and sides too large to
    // allocate for; each field is four bytes, most significant first.
    struct Field {
        int at;
        quint32 value;
    };
    const QList<QList<Field>> brokenHeaders = {
        {{0, 0x12345678}}, {{4, 0}}, {{8, 0xffffffff}}, {{12, QImage::Format_Mono}}, {{4, 0x10000}, {8, 0x10000}},
    };
    for (const QList<Field>& fields : brokenHeaders) {
        QByteArray message = whole;
        for (const Field& field : fields) {
            for (int i = 0; i < 4; ++i)
                message[field.at + i] = char(field.value >> (24 - 8 * i));
        }
        EXPECT_FALSE(ReadingWire::pageOf(message)) << "byte " << fields.front().at;
    }
}

TEST(ReadingWire, FramesCrossASocketWholeOrNotAtAll)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // Far larger than a socket's buffer, so that both sides wait on each other.
    const QByteArray large(8 << 20, 'a');
    std::thread writer([&] { EXPECT_TRUE(ReadingWire::send(ends[0], large)); });
    const std::optional<QByteArray> got = ReadingWire::receive(ends[1], std::nullopt, 16 << 20);
    writer.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, large);

    bool timedOut = false;
    EXPECT_FALSE(ReadingWire::receive(ends[1], std::chrono::steady_clock::now(), 1000, &timedOut));
    EXPECT_TRUE(timedOut);

    // Half a frame, then the writer ends.
    const quint64 size = 100;
    ASSERT_EQ(::send(ends[0], &size, sizeof size, 0), ssize_t(sizeof size));
    ASSERT_EQ(::send(ends[0], "half", 4, 0), 4);
    close(ends[0]);
    timedOut = false;
    EXPECT_FALSE(ReadingWire::receive(ends[1], std::nullopt, 1000, &timedOut));
    EXPECT_FALSE(timedOut);
    // Writing to a closed peer fails; it raises no SIGPIPE, which would end the test program.
    EXPECT_FALSE(ReadingWire::send(ends[1], QByteArray("x")));
    close(ends[1]);

    // A frame larger than allowed is refused before anything is allocated for it.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ASSERT_TRUE(ReadingWire::send(ends[0], QByteArray(100, 'b')));
    EXPECT_FALSE(ReadingWire::receive(ends[1], std::nullopt, 99));
    close(ends[0]);
    close(ends[1]);
}

}
