#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString savedPrefix = QStringLiteral("Збережено: ");
const QString exportError = QStringLiteral("Помилка експорту");
const QString detectionPrefix = QStringLiteral("Авто-розмиття знайшло фрагментів: ");

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

void start(QProcess& tavelin, const QStringList& arguments, const QString& folder)
{
    tavelin.setProcessEnvironment(withoutDisplay());
    tavelin.setWorkingDirectory(folder);
    tavelin.start(QStringLiteral(TAVELIN_BINARY_DIR "/tavelin"), arguments);
}

struct Outcome {
    bool finished = false;
    bool exitedNormally = false;
    int exitCode = -1;
    QStringList lines;
};

// Runs tavelin in `folder` on a machine without a display, as the batch modes must work.
Outcome runTavelin(const QStringList& arguments, const QString& folder)
{
    QProcess tavelin;
    start(tavelin, arguments, folder);
    Outcome run;
    run.finished = tavelin.waitForFinished(120000);
    run.exitedNormally = tavelin.exitStatus() == QProcess::NormalExit;
    run.exitCode = tavelin.exitCode();
    run.lines = QString::fromUtf8(tavelin.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
}

}

TEST(EntryTest, RenderTestWritesTheRedactedAnnotatedSampleAtTwiceThePointDensity)
{
    QTemporaryDir folder;
    const Outcome run = runTavelin({QStringLiteral("--render-test"), QStringLiteral("sample.png")}, folder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 2) << run.lines.join(QLatin1Char('|')).toStdString();
    // The account number (matched twice, merged), the e-mail, the amount and the phone.
    EXPECT_EQ(run.lines[0].toStdString(), (detectionPrefix + QStringLiteral("4")).toStdString());
    // The relative path is repeated as given and written in the working folder.
    EXPECT_EQ(run.lines[1].toStdString(), (savedPrefix + QStringLiteral("sample.png")).toStdString());
    const QImage sample(folder.filePath(QStringLiteral("sample.png")));
    ASSERT_EQ(sample.size(), QSize(900, 420));
    // 144 dpi: 450 × 210 points.
    EXPECT_NEAR(sample.dotsPerMeterX() * 0.0254, 144, 0.01);
    EXPECT_NEAR(sample.dotsPerMeterY() * 0.0254, 144, 0.01);

    // The account number of the first line is blurred: 14-pixel squares of one colour each.
    for (int left = 210; left < 406; left += 14) {
        const QRgb square = sample.pixel(left, 42);
        for (int y = 42; y < 56; ++y) {
            for (int x = left; x < left + 14; ++x)
                ASSERT_EQ(sample.pixel(x, y), square) << x << ", " << y;
        }
    }
    // The highlight shows the yellow multiplied into the white between the letters.
    const QRgb highlighted = sample.pixel(38, 242);
    EXPECT_NEAR(qRed(highlighted), 255, 2);
    EXPECT_NEAR(qGreen(highlighted), 255 * (1 - 0.55 * (1 - 204 / 255.0)), 2);
    EXPECT_NEAR(qBlue(highlighted), 255 * 0.45, 2);
}

TEST(EntryTest, UnwritableOutputIsReportedAndLeavesNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("in-the-way")));
    for (const QString& output : {folder.filePath(QStringLiteral("missing/sample.png")), folder.filePath(QStringLiteral("in-the-way"))}) {
        SCOPED_TRACE(output.toStdString());
        const Outcome run = runTavelin({QStringLiteral("--render-test"), output}, folder.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.lines.size(), 2) << run.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(run.lines[0].startsWith(detectionPrefix));
        EXPECT_EQ(run.lines[1].toStdString(), exportError.toStdString());
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("in-the-way")});
        EXPECT_TRUE(entries(folder.filePath(QStringLiteral("in-the-way"))).isEmpty());
    }
}

TEST(EntryTest, FirstOccurrenceOfTheFirstFlagInOrderWins)
{
    struct FlagCase {
        QStringList arguments;
        QString written; // the one thing the run leaves in its folder
    };
    const FlagCase cases[] = {
        {{"--make-iconset", "icons", "--render-test", "a.png"}, "a.png"},
        {{"--snapshot-settings", "pictures", "--render-test", "b.png"}, "b.png"},
        {{"--render-test", "first.png", "--render-test", "second.png"}, "first.png"},
        // The argument after the flag is the path, whatever it looks like.
        {{"--render-test", "--make-iconset", "icons"}, "--make-iconset"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir folder;
        const Outcome run = runTavelin(c.arguments, folder.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.lines.size(), 2);
        EXPECT_EQ(run.lines[1].toStdString(), (savedPrefix + c.written).toStdString());
        EXPECT_EQ(entries(folder.path()), QStringList{c.written});
    }
}

struct TrayOutcome {
    bool finished = false;
    int exitCode = -1;
    QString errors;
    QStringList written;
};

// The tray program in `environment`, expected to give up at once.
TrayOutcome runTray(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QTemporaryDir folder;
    QProcess tavelin;
    tavelin.setProcessEnvironment(environment);
    tavelin.setWorkingDirectory(folder.path());
    tavelin.start(QStringLiteral(TAVELIN_BINARY_DIR "/tavelin"), arguments);
    TrayOutcome run;
    run.finished = tavelin.waitForFinished(60000);
    if (!run.finished) {
        tavelin.kill();
        tavelin.waitForFinished();
    }
    run.exitCode = tavelin.exitStatus() == QProcess::NormalExit ? tavelin.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(tavelin.readAllStandardError());
    run.written = entries(folder.path());
    return run;
}

// A flag without its value is no batch mode: the tray program starts, and without a display it
// says so and fails instead of running invisibly.
TEST(EntryTest, TrayProgramWithoutADisplaySaysSoAndFails)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"--render-test"}, QStringList{"--Render-Test", "x.png"}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const TrayOutcome run = runTray(arguments, withoutDisplay());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("no display"))) << run.errors.toStdString();
        EXPECT_TRUE(run.written.isEmpty());
    }
}

// Both answer and end at once, without a tray program or a display.
TEST(EntryTest, HelpAndVersionPrintAndExit)
{
    const struct {
        const char* flag;
        const char* expected;
    } cases[] = {
        {"--help", "--capture-area"},
        {"--version", "tavelin " TAVELIN_VERSION},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        const Outcome run = runTavelin({QString::fromLatin1(c.flag), QStringLiteral("--settings")}, folder.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.lines.join('\n').contains(QString::fromLatin1(c.expected))) << run.lines.join('\n').toStdString();
    }
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

// A display that is named but not there: Qt's own message on standard error and a failure
// status, not a silent abort.
TEST(EntryTest, TrayProgramWithADeadDisplayPrintsQtsMessageAndFails)
{
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));
    const TrayOutcome run = runTray({}, environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral(":4242"))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("platform plugin"))) << run.errors.toStdString();
}

// Batch modes never look at the display, not even a dead one.
TEST(EntryTest, BatchModesIgnoreADeadDisplay)
{
    QTemporaryDir folder;
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));
    for (const QStringList& arguments : {QStringList{"--snapshot-settings", "."}, QStringList{"--make-iconset", "icons"}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess tavelin;
        tavelin.setProcessEnvironment(environment);
        tavelin.setWorkingDirectory(folder.path());
        tavelin.start(QStringLiteral(TAVELIN_BINARY_DIR "/tavelin"), arguments);
        ASSERT_TRUE(tavelin.waitForFinished(120000));
        EXPECT_EQ(tavelin.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tavelin.exitCode(), 0);
    }
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("settings-uk.png"))));
    EXPECT_FALSE(QDir(folder.filePath(QStringLiteral("icons"))).isEmpty());
}
