/*
 * Checks that PrivateFile::createNew() either makes a complete new file only its owner can access,
 * or returns an error and leaves the folder as it was. An empty optional means success. Tests
 * compare folder listings and file contents after the call, working in temporary folders that
 * vanish with the test. Two of them change process-wide settings, the umask and the file-size
 * limit, and restore them before the first check.
 */
#include "io/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, so compare only with contents that are not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here leaves only this function; the calling test goes on.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden and System bring in dot files and dangling links, which a plain listing would leave out.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class PrivateFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }
};

TEST_F(PrivateFileTest, WritesEveryByteReadableByTheOwnerOnly)
{
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'x');
    // With no mask the mode seen below is the one asked for. A mask of 077 would turn a careless
    // 0666 into 0600 and hide the mistake.
    const mode_t oldMask = ::umask(0);
    const auto error = PrivateFile::createNew(path("shot.png"), bytes);
    ::umask(oldMask);

    ASSERT_FALSE(error.has_value()) << error->toStdString();
    EXPECT_EQ(contents(path("shot.png")), bytes);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("shot.png")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(folder.path()), QStringList{"shot.png"});
}

// Whatever already sits at the path stays as it was, links are not followed, and no half
// file or leftover is left beside it.
TEST_F(PrivateFileTest, LeavesWhatIsThereAlone)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture and get both paths as arguments.
        void (*prepare)(const QString& at, const QString& elsewhere);
    };
    const Case cases[] = {
        {"existing file", [](const QString& at, const QString&) { putFile(at, "old"); }},
        {"link to a file",
         [](const QString& at, const QString& elsewhere) {
             putFile(elsewhere, "old");
             QFile::link(elsewhere, at);
         }},
        {"dangling link", [](const QString& at, const QString& elsewhere) { QFile::link(elsewhere, at); }},
        {"folder", [](const QString& at, const QString&) { QDir().mkpath(at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir place;
        QTemporaryDir other;
        const QString at = place.filePath("shot.png");
        const QString elsewhere = other.filePath("target");
        c.prepare(at, elsewhere);
        const QStringList before = entries(place.path());

        EXPECT_TRUE(PrivateFile::createNew(at, "new").has_value());

        EXPECT_EQ(entries(place.path()), before);
        // Following the dangling link would have created the target with "new" in it, and this
        // comparison would fail.
        if (QFileInfo(elsewhere).exists()) {
            EXPECT_EQ(contents(elsewhere), "old");
        } else {
            EXPECT_FALSE(QFileInfo::exists(elsewhere));
        }
        // isFile() looks through links, hence the second test: only the plain file is compared
        // here.
        if (QFileInfo(at).isFile() && !QFileInfo(at).isSymLink()) {
            EXPECT_EQ(contents(at), "old");
        }
    }
}

// A write that stops half-way (here at the file-size limit, as on a full disk) leaves nothing.
TEST_F(PrivateFileTest, LeavesNothingWhenTheWriteStopsHalfWay)
{
    // By default this signal ends the process; ignored, it lets the write fail with an error
    // instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit small = oldLimit;
    // Only the soft limit is lowered, as an unprivileged process could not raise the hard one
    // again. The 1 MiB written is 16 times this limit.
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto error = PrivateFile::createNew(path("shot.png"), QByteArray(1024 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(error.has_value());
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

TEST_F(PrivateFileTest, ReportsAFolderItCannotWriteTo)
{
    EXPECT_TRUE(PrivateFile::createNew(path("missing/shot.png"), "new").has_value());
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

}
