#include "redact/ReaderProcess.h"

#include "support/ChildEnded.h"
#include "support/RunUntil.h"

#include <QFont>
#include <QPainter>
#include <csignal>
#include <future>
#include <gtest/gtest.h>

namespace {

const QString readerProgram = QStringLiteral(TAVELIN_BINARY_DIR "/tavelin-reader");
constexpr std::chrono::seconds longIdle(600);

// A screen with one line on it, `side` pixels wide: a 5K one takes the reader seconds.
QImage screenWithALine(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(30, 60), QStringLiteral("Write to olena.kovalenko@example.com today"));
    return image;
}

QString textOf(const ReadingWire::Answer& answer)
{
    const auto* lines = std::get_if<QList<RecognizedLine>>(&answer);
    if (!lines)
        return QStringLiteral("failure %1").arg(int(std::get<ReadingFailure>(answer)));
    QStringList texts;
    for (const RecognizedLine& line : *lines)
        texts << line.text;
    return texts.join(QLatin1Char('|'));
}

bool processExists(pid_t pid)
{
    return kill(pid, 0) == 0;
}

TEST(ReaderProcess, ReadsInItsOwnProcessAndKeepsItBetweenReadings)
{
    ReaderProcess reader(readerProgram, longIdle);
    EXPECT_EQ(reader.pid(), 0) << "started before the first reading";
    const QImage image = screenWithALine(QSize(640, 120));
    EXPECT_TRUE(textOf(reader.read(image, 1)).contains(QStringLiteral("olena.kovalenko@example.com")));
    const pid_t first = reader.pid();
    ASSERT_NE(first, 0);
    EXPECT_NE(first, getpid());
    EXPECT_TRUE(textOf(reader.read(image, 1)).contains(QStringLiteral("olena.kovalenko@example.com")));
    EXPECT_EQ(reader.pid(), first);
}

// A reader that dies halfway (a crash inside the reading, the out-of-memory killer) is a failure
// told to the caller, never the end of the program; the next reading starts a new reader.
TEST(ReaderProcess, AReaderThatDiesIsAFailureAndTheNextReadingStartsAnother)
{
    ReaderProcess reader(readerProgram, longIdle);
    auto reading = std::async(std::launch::async, [&] { return reader.read(screenWithALine(QSize(5120, 2880)), 1); });
    ASSERT_TRUE(runUntil([&] { return reader.pid() != 0; }, 30000));
    const pid_t killed = reader.pid();
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    EXPECT_EQ(reading.get(), ReadingWire::Answer(ReadingFailure::stopped));
    EXPECT_EQ(reader.pid(), 0);

    EXPECT_TRUE(textOf(reader.read(screenWithALine(QSize(640, 120)), 1)).contains(QStringLiteral("olena")));
    EXPECT_NE(reader.pid(), killed);

    // Killed while idle: started again without a failure.
    const pid_t idle = reader.pid();
    ASSERT_EQ(kill(idle, SIGKILL), 0);
    ASSERT_TRUE(runUntil([&] { return childHasEnded(idle); }, 30000));
    const QString again = textOf(reader.read(screenWithALine(QSize(640, 120)), 1));
    EXPECT_TRUE(again.contains(QStringLiteral("olena"))) << again.toStdString();
    EXPECT_NE(reader.pid(), idle);
}

// A reader that hangs (stopped here) is stopped for good after the time allowed, whether it
// hangs before it has taken the image in or before it answers; the next reading starts another.
TEST(ReaderProcess, AHungReaderIsStoppedAfterTheTimeAllowed)
{
    // Long enough for a fresh reader to start and read a line on a loaded machine under the
    // sanitizers, which the time allowed includes.
    ReaderProcess reader(readerProgram, longIdle, std::chrono::seconds(6));
    const QImage small = screenWithALine(QSize(64, 16));
    for (const QSize size : {QSize(5120, 2880), QSize(64, 16)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        ASSERT_FALSE(textOf(reader.read(small, 1)).startsWith(QStringLiteral("failure")));
        const pid_t hung = reader.pid();
        ASSERT_EQ(kill(hung, SIGSTOP), 0);
        EXPECT_EQ(reader.read(screenWithALine(size), 1), ReadingWire::Answer(ReadingFailure::tooSlow));
        EXPECT_EQ(reader.pid(), 0);
        EXPECT_FALSE(processExists(hung));
    }
}

// The reader's memory is given back whole: it ends once idle, and the next reading starts it.
TEST(ReaderProcess, EndsOnceIdleAndStartsAgainOnTheNextReading)
{
    ReaderProcess reader(readerProgram, std::chrono::milliseconds(50));
    const QImage image = screenWithALine(QSize(640, 120));
    EXPECT_TRUE(textOf(reader.read(image, 1)).contains(QStringLiteral("olena")));
    const pid_t first = reader.pid();
    ASSERT_TRUE(runUntil([&] { return reader.pid() == 0; }, 30000));
    EXPECT_FALSE(processExists(first)) << "ended but not waited for";
    EXPECT_TRUE(textOf(reader.read(image, 1)).contains(QStringLiteral("olena")));
}

TEST(ReaderProcess, AReadingThatCannotRunSaysWhy)
{
    const QImage image = screenWithALine(QSize(640, 120));
    for (const QString& missing : {QString(), QStringLiteral("/nonexistent/tavelin-reader"), QStringLiteral(TAVELIN_BINARY_DIR)}) {
        ReaderProcess reader(missing, longIdle);
        EXPECT_EQ(reader.read(image, 1), ReadingWire::Answer(ReadingFailure::notInstalled)) << missing.toStdString();
    }
    // Tesseract finds its language data through this variable; the reader takes the program's
    // environment as it was when it started.
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", "/nonexistent/tessdata");
    ReaderProcess reader(readerProgram, longIdle);
    const ReadingWire::Answer answer = reader.read(image, 1);
    if (saved.isNull())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", saved);
    EXPECT_EQ(answer, ReadingWire::Answer(ReadingFailure::noLanguages));
}

}
