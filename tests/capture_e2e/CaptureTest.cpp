/*
 * Tests Capture from both ends. The fixture tests run the tool against a test screen, drive it
 * with simulated input and compare the delivered file with the known picture. The last test starts
 * this program again as a probe, with the tool absent or scripted, and reads the line it prints.
 * In both, completions are recorded first and judged later, after extra time in which a second
 * call would show.
 */
#include "CaptureProbe.h"
#include "ScreenFixture.h"
#include "capture/Capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

namespace {

// What one completion saw.
struct Delivery {
    // Set by start once the capture call is back, not by the completion, which reads it to fill
    // beforeReturn.
    bool captureReturned = false;
    int calls = 0;
    bool beforeReturn = false;
    bool onMainThread = false;
    std::optional<QUrl> file;
    // Looked up inside the completion, so it tells whether the file was there at the moment of
    // delivery and not merely some time later.
    bool fileExisted = false;
};

class CaptureTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        // The base class goes first because the display name is taken from its server on the next
        // step.
        ScreenFixture::SetUp();
        // The tool inherits this process's environment.
        qputenv("DISPLAY", server.display().toLocal8Bit());
        // Removed so that the tool is left with the X display set above and no Wayland session
        // from the developer's desktop.
        qunsetenv("WAYLAND_DISPLAY");
    }

    // Starts a capture whose completion fills `delivery`.
    static void start(void (*capture)(Capture::Completion), Delivery& delivery)
    {
        // The completion keeps a reference, so the delivery must outlive it. That is why each test
        // holds its deliveries in locals and waits for them before it ends.
        capture([&delivery](const std::optional<QUrl>& file) {
            ++delivery.calls;
            delivery.beforeReturn = !delivery.captureReturned;
            delivery.onMainThread = QThread::currentThread() == qApp->thread();
            delivery.file = file;
            delivery.fileExisted = file && QFileInfo::exists(file->toLocalFile());
        });
        delivery.captureReturned = true;
    }

    // Runs the event loop until every delivery has come, and a little longer to see any second
    // call; false when one never comes.
    static bool waitForDeliveries(std::initializer_list<const Delivery*> deliveries)
    {
        const auto allCame = [&] {
            return std::all_of(deliveries.begin(), deliveries.end(), [](const Delivery* d) { return d->calls > 0; });
        };
        QElapsedTimer waited;
        waited.start();
        // Works in slices of at most 20 ms, so the loop ends soon after the last delivery and
        // gives up after 20 seconds.
        while (!allCame() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const bool came = allCame();
        // The result is already fixed in came; this further 300 ms only lets a repeated completion
        // raise the call count, which the tests then compare with 1.
        waited.restart();
        while (waited.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return came;
    }

    static QString runtimeDirectory() { return qEnvironmentVariable("XDG_RUNTIME_DIR"); }
};

TEST_F(CaptureTest, InteractiveDeliversTheDraggedAreaInANewTemporaryFile)
{
    Delivery delivery;
    start(Capture::interactive, delivery);
    // Input sent before the overlay is up would miss it, and the capture would then wait for a
    // drag that had already happened.
    ASSERT_TRUE(waitForOverlay());
    // The button goes down at (40, 50) and up at (240, 150), which selects 240 - 40 = 200 by 150 -
    // 50 = 100 pixels, the piece cut from the picture below. The stop at (100, 100) gives the drag
    // a movement in between.
    xdotool({"mousemove", "40", "50", "mousedown", "1", "mousemove", "100", "100", "mousemove", "240", "150",
             "mouseup", "1"});

    ASSERT_TRUE(waitForDeliveries({&delivery}));
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_FALSE(delivery.beforeReturn);
    EXPECT_TRUE(delivery.onMainThread);
    ASSERT_TRUE(delivery.file.has_value());
    EXPECT_TRUE(delivery.fileExisted);
    const QFileInfo file(delivery.file->toLocalFile());
    EXPECT_EQ(file.absolutePath(), QFileInfo(runtimeDirectory()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression("^tavelin-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$")
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    EXPECT_TRUE(samePixels(readImage(file.filePath()), picture.copy(40, 50, 200, 100)));
    // The delivered file stays on disk, so the test deletes it after the comparison.
    QFile::remove(file.filePath());
}

TEST_F(CaptureTest, CancelledCaptureDeliversNoFile)
{
    Delivery delivery;
    start(Capture::interactive, delivery);
    ASSERT_TRUE(waitForOverlay());
    xdotool({"key", "Escape"});

    ASSERT_TRUE(waitForDeliveries({&delivery}));
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_FALSE(delivery.beforeReturn);
    EXPECT_TRUE(delivery.onMainThread);
    EXPECT_FALSE(delivery.file.has_value());
    // The leading star and the Hidden filter also find names with something in front, such as a
    // dot, so an unfinished temporary file would be noticed as well.
    EXPECT_TRUE(QDir(runtimeDirectory()).entryList({"*tavelin-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(CaptureTest, CapturesBackToBackGetTheirOwnFiles)
{
    Delivery first;
    Delivery second;
    start(Capture::fullScreen, first);
    // No events are processed between the two calls, so the first completion cannot have been
    // delivered through the event loop when the second capture begins.
    start(Capture::fullScreen, second);

    ASSERT_TRUE(waitForDeliveries({&first, &second}));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // Must stop the test here if either is empty, since both are dereferenced below.
    ASSERT_TRUE(first.file && second.file);
    EXPECT_NE(*first.file, *second.file);
    for (const Delivery* delivery : {&first, &second}) {
        EXPECT_TRUE(samePixels(readImage(delivery->file->toLocalFile()), picture));
        QFile::remove(delivery->file->toLocalFile());
    }
}

// This program, copied into a folder of its own, with the tool missing or replaced by a
// script: the file alone decides, whatever the tool's exit status, and a tool that cannot
// start is reported before the call returns.
TEST(CaptureWithoutTheRealTool, TheFileAloneDecides)
{
    struct Case {
        const char* name;
        const char* mode;
        const char* script; // none: no tool at all
        const char* expectedArguments;
        bool fileExpected;
        bool synchronous;
    };
    const char* recordArguments = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n";
    // In the second case the empty loop leaves the last argument in "last", the output path; the
    // script creates an empty file there and exits with 3, and a file is still expected. The third
    // exits with 0 but writes nothing, so none is expected.
    const Case cases[] = {
        {"missing tool", "interactive", nullptr, "", false, true},
        {"failure status after writing", "fullScreen", "for last; do :; done\n: > \"$last\"\nexit 3\n",
         "-x\n-m\n", true, false},
        {"success status without writing", "interactive", "exit 0\n", "-i\n-x\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir place;
        const QString probe = place.filePath("probe");
        const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
        // A hard link saves copying the program, but it fails when the temporary folder is on
        // another file system, hence the copy. A symbolic link would not do: on Linux the
        // program's path resolves to the original folder.
        if (::link(self.constData(), QFile::encodeName(probe).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), probe));
        }
        if (c.script) {
            // Declared inside this block so that the file is flushed and closed before the probe
            // runs; Linux refuses to execute a file that is still open for writing.
            QFile tool(place.filePath("tavelin-capture"));
            ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
            tool.write(QByteArray(recordArguments) + c.script);
            tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QDir(place.path()).mkdir("runtime");
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(CaptureProbe::modeVariable, c.mode);
        // Gives the probe a runtime folder inside the temporary place, so its output path can be
        // predicted and is removed with everything else.
        environment.insert("XDG_RUNTIME_DIR", place.filePath("runtime"));
        run.setProcessEnvironment(environment);
        run.start(probe, {});
        // Longer than the probe's own 20-second limit, so a completion that never comes is still
        // reported as a line with calls=0 rather than as a timeout here.
        ASSERT_TRUE(run.waitForFinished(30000));

        // The pattern is not anchored, so the status printed after the file is ignored.
        const QRegularExpressionMatch seen =
            QRegularExpression("calls=(\\d+) synchronous=(\\d) mainThread=(\\d) file=(\\S+)")
                .match(QString::fromLocal8Bit(run.readAllStandardOutput()));
        ASSERT_TRUE(seen.hasMatch());
        EXPECT_EQ(seen.captured(1), "1");
        // Only the missing tool may complete before the call returns; a script that has started
        // must report later, even when it fails.
        EXPECT_EQ(seen.captured(2) == "1", c.synchronous);
        EXPECT_EQ(seen.captured(3), "1");
        const QString file = seen.captured(4);
        EXPECT_EQ(file != "-", c.fileExpected);
        if (c.script) {
            QFile recorded(place.filePath("arguments"));
            ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
            const QString arguments = QString::fromLocal8Bit(recorded.readAll());
            EXPECT_TRUE(arguments.startsWith(c.expectedArguments)) << arguments.toStdString();
            // Three lines mean three arguments: the two flags checked above and the output path.
            EXPECT_EQ(arguments.count('\n'), 3);
            EXPECT_TRUE(arguments.contains(place.filePath("runtime") + "/tavelin-"));
        }
    }
}

}
