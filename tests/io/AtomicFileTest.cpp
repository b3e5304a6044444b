/*
 * Writes files through AtomicFile and then inspects the disk: the bytes, the permission bits and
 * the folder listing, where a leftover temporary file would show up. Failures are provoked with a
 * full disk, an occupied path, a file-size limit and a missing folder, and must leave the folder
 * as it was. Some tests change the umask, a signal handler or a resource limit, which belong to
 * the whole process, so they put them back before checking any result.
 */
#include "io/AtomicFile.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, so callers compare with text that is not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper alone; the calling test goes on.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden shows dot files and System shows dangling links, which QDir would otherwise leave out.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class AtomicFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }
};

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat
    // gives 0, which no case expects.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(AtomicFileTest, WritesEveryByteWithTheModeAskedFor)
{
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'x');
    // With umask 0 nothing but the writer itself can bring the mode down to 0600. The other two
    // follow from 0666: without 0022 it is 0644, without 0077 it is 0600.
    const struct {
        AtomicFile::Readers readers;
        mode_t umask;
        mode_t mode;
    } cases[] = {
        {AtomicFile::Readers::ownerOnly, 0, 0600},
        {AtomicFile::Readers::asUmaskSays, 0022, 0644},
        {AtomicFile::Readers::asUmaskSays, 0077, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir place;
        const QString at = place.filePath("shot.png");
        const mode_t oldMask = ::umask(c.umask);
        const WriteResult written = AtomicFile::createNew(at, bytes, c.readers);
        // One byte longer than the first write, so the contents check below can tell the
        // replacement from the original.
        const WriteResult replaced = AtomicFile::replace(at, bytes + "y", c.readers);
        ::umask(oldMask);

        ASSERT_TRUE(written.ok()) << written.reason().toStdString();
        ASSERT_TRUE(replaced.ok()) << replaced.reason().toStdString();
        EXPECT_EQ(contents(at), bytes + "y");
        EXPECT_EQ(modeOf(at), c.mode);
        EXPECT_EQ(entries(place.path()), QStringList{"shot.png"});
    }
}

// A real full disk: the first write stores part of the file without an error, the next one
// fails. Neither the new file nor the one it would replace may end up truncated.
TEST_F(AtomicFileTest, AFullDiskIsAFailureThatSaysSoAndLeavesNothing)
{
    SmallDisk disk;
    // Without the small disk there is nothing to test, so the test counts as skipped, not passed.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString at = disk.path() + "/shot.png";
    ASSERT_TRUE(AtomicFile::createNew(at, "old", AtomicFile::Readers::asUmaskSays).ok());
    // Three times the disk's capacity cannot fit, even if the old file were removed first.
    const QByteArray large(3 * SmallDisk::capacity, 'x');
    const WriteResult results[] = {
        AtomicFile::replace(at, large, AtomicFile::Readers::asUmaskSays),
        AtomicFile::createNew(disk.path() + "/new.png", large, AtomicFile::Readers::ownerOnly),
        AtomicFile::createNew(disk.path() + "/capture.png", large, AtomicFile::Readers::ownerOnly,
                              AtomicFile::Durability::handedOver),
    };
    for (const WriteResult& result : results) {
        EXPECT_FALSE(result.ok());
        // The expected text comes from strerror in the same process, so the check holds in any
        // language.
        EXPECT_EQ(result.reason(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
    EXPECT_EQ(contents(at), "old");
    EXPECT_EQ(entries(disk.path()), QStringList{"shot.png"});
}

// Whatever already sits at the path stays as it was, links are not followed, and no half
// file or leftover is left beside it.
TEST_F(AtomicFileTest, LeavesWhatIsThereAlone)
{
    struct Case {
        const char* name;
        // Puts the obstacle at `at`. `elsewhere` lies in a second folder and serves as the target
        // of the links.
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
        // Taken after prepare, so the obstacle itself is part of the listing that must not change.
        const QStringList before = entries(place.path());

        EXPECT_FALSE(AtomicFile::createNew(at, "new", AtomicFile::Readers::ownerOnly).ok());

        EXPECT_EQ(entries(place.path()), before);
        // Looked at after the call: had the dangling link been followed, its target would now
        // exist with "new" in it and fail here.
        if (QFileInfo(elsewhere).exists()) {
            EXPECT_EQ(contents(elsewhere), "old");
        } else {
            EXPECT_FALSE(QFileInfo::exists(elsewhere));
        }
        // isFile follows links, so the link test is needed to narrow this down to the plain file.
        if (QFileInfo(at).isFile() && !QFileInfo(at).isSymLink()) {
            EXPECT_EQ(contents(at), "old");
        }
    }
}

// A write that stops half-way (here at the file-size limit, as on a full disk) leaves nothing.
TEST_F(AtomicFileTest, LeavesNothingWhenTheWriteStopsHalfWay)
{
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    // Just the soft limit is lowered; the hard limit stays, so the old value can be restored
    // without privileges.
    rlimit small = oldLimit;
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const WriteResult written = AtomicFile::createNew(path("shot.png"), QByteArray(1024 * 1024, 'x'),
                                                      AtomicFile::Readers::ownerOnly);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written.ok());
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

TEST_F(AtomicFileTest, ReportsAFolderItCannotWriteTo)
{
    const WriteResult written = AtomicFile::createNew(path("missing/shot.png"), "new", AtomicFile::Readers::ownerOnly);
    // The missing parent folder is reported as such and, as the empty listing shows, not created.
    EXPECT_EQ(written.reason(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

}
