#include "CaptureProbe.h"
#include "ScreenFixture.h"
#include "capture/Capture.h"
#include "io/ImageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// What one completion saw.
struct Delivery {
    bool captureReturned = false;
    int calls = 0;
    bool beforeReturn = false;
    bool onMainThread = false;
    std::optional<QUrl> file;
    Capture::Result::Status status = Capture::Result::Status::failed;
    bool fileExisted = false;
    std::shared_ptr<const FileHandle> opened;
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
        capture([&delivery](const Capture::Result& result) {
            const std::optional<QUrl>& file = result.file;
            delivery.status = result.status;
            ++delivery.calls;
            delivery.beforeReturn = !delivery.captureReturned;
            delivery.onMainThread = QThread::currentThread() == qApp->thread();
            delivery.file = file;
            delivery.fileExisted = file && QFileInfo::exists(file->toLocalFile());
            delivery.opened = result.opened;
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
    EXPECT_EQ(delivery.status, Capture::Result::Status::cancelled);
    EXPECT_TRUE(QDir(runtimeDirectory()).entryList({"*tavelin-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(CaptureTest, CapturesBackToBackGetTheirOwnFiles)
{
    Delivery first;
    Delivery second;
    start(Capture::fullScreen, first);
    start(Capture::fullScreen, second);

    ASSERT_TRUE(waitForDeliveries({&first, &second}));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    ASSERT_TRUE(first.file && second.file);
    EXPECT_NE(*first.file, *second.file);
    for (const Delivery* delivery : {&first, &second}) {
        EXPECT_TRUE(samePixels(readImage(delivery->file->toLocalFile()), picture));
        // What was delivered is the file as the tool left it, read through the descriptor
        // opened then, even once another file stands at its name.
        const QString path = delivery->file->toLocalFile();
        ASSERT_TRUE(QFile::remove(path));
        QFile swapped(path);
        ASSERT_TRUE(swapped.open(QIODevice::WriteOnly));
        swapped.write("another file");
        swapped.close();
        ASSERT_TRUE(delivery->opened && delivery->opened->isValid());
        const LoadResult loaded = ImageLoader::load(*delivery->opened);
        ASSERT_TRUE(std::holds_alternative<LoadedImage>(loaded));
        EXPECT_TRUE(samePixels(std::get<LoadedImage>(loaded).image, picture));
        QFile::remove(path);
    }
}

// This program, copied into `place`, with the tool missing (no `script`) or replaced by a
// script that records its arguments, run with `runtime` as its XDG_RUNTIME_DIR: what the
// probe's completion saw.
QRegularExpressionMatch runProbe(const QTemporaryDir& place, const char* mode, const char* script,
                                 const QString& runtime)
{
    const char* recordArguments = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n";
    const QString probe = place.filePath("probe");
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    if (::link(self.constData(), QFile::encodeName(probe).constData()) != 0) {
        EXPECT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), probe));
    }
    if (script) {
        QFile tool(place.filePath("tavelin-capture"));
        EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(QByteArray(recordArguments) + script);
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(CaptureProbe::modeVariable, mode);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    run.setProcessEnvironment(environment);
    run.start(probe, {});
    EXPECT_TRUE(run.waitForFinished(30000));
    return QRegularExpression("calls=(\\d+) synchronous=(\\d) mainThread=(\\d) file=(\\S+) status=(\\w+) failure=(\\d+)")
        .match(QString::fromLocal8Bit(run.readAllStandardOutput()));
}

const char* writesTheFileAndFails = "for last; do :; done\n: > \"$last\"\nexit 3\n";

// The file alone decides whether there is a capture, whatever the tool's exit status; without
// one the status tells a cancel from a failure and a failure's reason, and a tool that cannot
// start, crashes or gives a status of no reason has failed itself, the first reported before
// the call returns.
TEST(CaptureWithoutTheRealTool, TheFileAloneDecides)
{
    struct Case {
        const char* name;
        const char* mode;
        const char* script; // none: no tool at all
        const char* expectedArguments;
        bool fileExpected;
        bool synchronous;
        const char* status;
        CaptureFailure failure = CaptureFailure::tool; // when failed
    };
    const Case cases[] = {
        {"missing tool", "interactive", nullptr, "", false, true, "failed"},
        {"failure status after writing", "fullScreen", writesTheFileAndFails, "-x\n-m\n", true, false, "captured"},
        {"success status without writing", "interactive", "exit 0\n", "-i\n-x\n", false, false, "failed"},
        {"cancelled", "interactive", "exit 1\n", "-i\n-x\n", false, false, "cancelled"},
        {"failure status", "fullScreen", "exit 2\n", "-x\n-m\n", false, false, "failed"},
        {"screen unreadable", "fullScreen", "exit 3\n", "-x\n-m\n", false, false, "failed",
         CaptureFailure::screenUnreadable},
        {"portal refused", "fullScreen", "exit 4\n", "-x\n-m\n", false, false, "failed", CaptureFailure::portalRefused},
        {"permission denied", "interactive", "exit 5\n", "-i\n-x\n", false, false, "failed",
         CaptureFailure::permissionDenied},
        {"no portal", "fullScreen", "exit 6\n", "-x\n-m\n", false, false, "failed", CaptureFailure::noPortal},
        {"timed out", "fullScreen", "exit 7\n", "-x\n-m\n", false, false, "failed", CaptureFailure::timedOut},
        {"status of no reason", "fullScreen", "exit 8\n", "-x\n-m\n", false, false, "failed"},
        // Killed by a signal whose number is a reason's status: the number says nothing then.
        {"crash", "fullScreen", "kill -4 $$\n", "-x\n-m\n", false, false, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir place;
        ASSERT_TRUE(QDir(place.path()).mkdir("runtime"));
        QFile::setPermissions(place.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QRegularExpressionMatch seen = runProbe(place, c.mode, c.script, place.filePath("runtime"));
        ASSERT_TRUE(seen.hasMatch());
        EXPECT_EQ(seen.captured(1), "1");
        EXPECT_EQ(seen.captured(2) == "1", c.synchronous);
        EXPECT_EQ(seen.captured(3), "1");
        const QString file = seen.captured(4);
        EXPECT_EQ(file != "-", c.fileExpected);
        EXPECT_EQ(seen.captured(5), c.status);
        if (c.status == QStringLiteral("failed")) {
            EXPECT_EQ(seen.captured(6).toInt(), ToolExit::status(c.failure));
        }
        if (c.script) {
            QFile recorded(place.filePath("arguments"));
            ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
            const QString arguments = QString::fromLocal8Bit(recorded.readAll());
            EXPECT_TRUE(arguments.startsWith(c.expectedArguments)) << arguments.toStdString();
            EXPECT_EQ(arguments.count('\n'), 3);
            EXPECT_TRUE(arguments.contains(place.filePath("runtime") + "/tavelin-"));
        }
    }
}

// Captures wait only in a folder where no one else can put, swap or read a file: a runtime
// folder that is not the user's own and private gives way to a private folder of the program's.
TEST(CaptureWithoutTheRealTool, CapturesWaitOnlyInAPrivateFolder)
{
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner; // 0: the user's own
        bool used;
    } cases[] = {
        {"private", 0700, 0, true},
        {"open to all", 01777, 0, false},
        {"readable by all", 0755, 0, false},
        {"another user's, open to all", 01777, 65534, false},
        {"another user's", 0700, 65534, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != 0 && ::geteuid() != 0)
            continue; // giving a folder to another user needs root
        QTemporaryDir place;
        const QString runtime = place.filePath("runtime");
        ASSERT_TRUE(QDir(place.path()).mkdir("runtime"));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), c.mode), 0);
        if (c.owner != 0) {
            ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), c.owner, c.owner), 0);
        }
        const QRegularExpressionMatch seen = runProbe(place, "fullScreen", writesTheFileAndFails, runtime);
        ASSERT_TRUE(seen.hasMatch());
        ASSERT_EQ(seen.captured(5), "captured");
        const QFileInfo file(seen.captured(4));
        EXPECT_EQ(file.absolutePath() == runtime, c.used) << file.absolutePath().toStdString();
        // Elsewhere it waits in memory, not on a disk, where the machine has shared memory.
        struct statfs store {};
        if (!c.used && ::statfs("/dev/shm", &store) == 0 && store.f_type == TMPFS_MAGIC) {
            ASSERT_EQ(::statfs(QFile::encodeName(file.absolutePath()).constData(), &store), 0);
            EXPECT_EQ(store.f_type, TMPFS_MAGIC);
        }
        struct stat folder {};
        ASSERT_EQ(::lstat(QFile::encodeName(file.absolutePath()).constData(), &folder), 0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_uid, ::geteuid());
        EXPECT_EQ(folder.st_mode & 07777, 0700u);
        QFile::remove(file.filePath());
    }
}

// A tool killed while saving leaves its hidden partner file; the next capture removes it, once
// it is old enough that no write can still be under way.
TEST(CaptureWithoutTheRealTool, PartnersLeftByAKilledToolAreRemoved)
{
    QTemporaryDir place;
    const QString runtime = place.filePath("runtime");
    ASSERT_TRUE(QDir(place.path()).mkdir("runtime"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } files[] = {
        {".tavelin-0A1B2C3D-0000-0000-0000-000000000000.png.k3x9z", true, true},
        {".tavelin-0A1B2C3D-0000-0000-0000-000000000001.png.q0", false, false}, // may be a write under way
        {".other-program.png.k3x9z", true, false},
        {"tavelin-kept.png", true, false},
    };
    for (const auto& f : files) {
        QFile file(runtime + "/" + f.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
        file.close();
        if (f.old) {
            const struct timeval longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimes(QFile::encodeName(file.fileName()).constData(), longAgo), 0);
        }
    }
    const QRegularExpressionMatch seen = runProbe(place, "fullScreen", writesTheFileAndFails, runtime);
    ASSERT_TRUE(seen.hasMatch());
    for (const auto& f : files) {
        EXPECT_EQ(QFileInfo::exists(runtime + "/" + f.name), !f.removed) << f.name;
    }
}

}
