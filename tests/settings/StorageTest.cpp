#include "settings/Storage.h"
#include "settings/Settings.h"
#include "support/FailingMount.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/time.h>

namespace {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { before = Settings::language(); }
    void TearDown() override
    {
        Settings::setLanguage(before);
        // The reset does not touch the language, which is why it is restored separately above.
        Settings::resetToDefaults();
    }
    Lang before = Lang::uk;
};

TEST_F(StorageTest, FileNameIsPrefixAndLocalTimeInTheInterfaceLanguage)
{
    const QDateTime when(QDate(2024, 3, 9), QTime(17, 5, 42));
    const struct {
        Lang lang;
        const char* name;
    } cases[] = {
        {Lang::en, "Screenshot 2024-03-09 17.05.42.png"},
        {Lang::uk, "Знімок 2024-03-09 17.05.42.png"},
        {Lang::ru, "Снимок 2024-03-09 17.05.42.png"},
    };
    for (const auto& c : cases) {
        Settings::setLanguage(c.lang);
        EXPECT_EQ(Storage::fileName(when), QString::fromUtf8(c.name));
    }
    Settings::setLanguage(Lang::en);
    EXPECT_EQ(Storage::fileName(QDateTime(QDate(2025, 12, 31), QTime(0, 0, 7))),
              "Screenshot 2025-12-31 00.00.07.png");
    // A time given in UTC is written as the local clock shows it.
    const QDateTime utc = when.toUTC();
    EXPECT_EQ(Storage::fileName(utc), "Screenshot 2024-03-09 17.05.42.png");
    // The second and later screenshots of one second.
    EXPECT_EQ(Storage::fileName(when, 2), "Screenshot 2024-03-09 17.05.42 2.png");
    EXPECT_EQ(Storage::fileName(when, 12), "Screenshot 2024-03-09 17.05.42 12.png");
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(StorageTest, SaveNewCreatesTheFolderWithParentsAndWritesTheFile)
{
    const QString folder = TestHome::root() + "/deep/er/shots";
    QDir(TestHome::root() + "/deep").removeRecursively();
    Settings::setSaveFolder(QUrl::fromLocalFile(folder));
    Settings::setLanguage(Lang::en);

    const QDateTime start = QDateTime::currentDateTime();
    const auto saved = Storage::saveNew("png bytes");
    const QDateTime end = QDateTime::currentDateTime();

    ASSERT_TRUE(std::holds_alternative<QUrl>(saved)) << std::get<QString>(saved).toStdString();
    const QFileInfo file(std::get<QUrl>(saved).toLocalFile());
    EXPECT_EQ(file.absolutePath(), folder);
    EXPECT_EQ(contents(file.absoluteFilePath()), "png bytes");
    bool inRange = false;
    for (QDateTime t = start.addSecs(-1); t <= end.addSecs(1); t = t.addSecs(1))
        inRange = inRange || file.fileName() == Storage::fileName(t);
    EXPECT_TRUE(inRange) << file.fileName().toStdString();
}

// Two saves in one second: the second gets " 2", a third " 3"; nothing there is replaced,
// whatever it is.
TEST_F(StorageTest, SaveNewTakesTheNextFreeNameAndReplacesNothing)
{
    const QString folder = TestHome::root() + "/same-second";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Settings::setSaveFolder(QUrl::fromLocalFile(folder));
    Settings::setLanguage(Lang::en);

    // The clock may tick during the test: every second it could reach is prepared alike.
    const QDateTime now = QDateTime::currentDateTime();
    QList<QDateTime> seconds;
    for (int s = 0; s < 3; ++s)
        seconds << now.addSecs(s);
    for (const QDateTime& t : seconds) {
        writeFile(folder + "/" + Storage::fileName(t, 1), "first");
        ASSERT_TRUE(QFile::link(folder + "/nowhere", folder + "/" + Storage::fileName(t, 2)));
    }
    const auto saved = Storage::saveNew("third");
    ASSERT_TRUE(std::holds_alternative<QUrl>(saved)) << std::get<QString>(saved).toStdString();
    const QString name = QFileInfo(std::get<QUrl>(saved).toLocalFile()).fileName();
    bool third = false;
    for (const QDateTime& t : seconds) {
        third = third || name == Storage::fileName(t, 3);
        EXPECT_EQ(contents(folder + "/" + Storage::fileName(t, 1)), "first");
        EXPECT_TRUE(QFileInfo(folder + "/" + Storage::fileName(t, 2)).isSymLink());
    }
    EXPECT_TRUE(third) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "/nowhere"));
    EXPECT_EQ(contents(folder + "/" + name), "third");
    EXPECT_TRUE(name.endsWith(" 3.png")) << name.toStdString();
}

TEST_F(StorageTest, SaveNewIntoAFolderThatCannotBeMadeGivesTheReason)
{
    const QString blocker = TestHome::root() + "/blocking-file";
    writeFile(blocker, "x");
    Settings::setSaveFolder(QUrl::fromLocalFile(blocker + "/shots"));
    const auto saved = Storage::saveNew("png");
    ASSERT_TRUE(std::holds_alternative<QString>(saved));
    EXPECT_FALSE(std::get<QString>(saved).isEmpty());
    EXPECT_EQ(contents(blocker), "x");
}

// A home where nothing can be made (read-only, or a share that refuses new folders): the
// folder's own failure is the reason, not the missing folder the write then meets.
TEST_F(StorageTest, SaveNewIntoAHomeWhereNothingCanBeMadeSaysWhy)
{
    const FailingMount share;
    if (!share.isMounted())
        GTEST_SKIP() << "no FUSE here";
    const QString home = QFileInfo(share.brokenFile()).absolutePath();
    const QString folder = home + "/Pictures/Screenshots";
    ASSERT_NE(::mkdir(QFile::encodeName(home + "/Pictures").constData(), 0777), 0);
    const int refused = errno;
    ASSERT_NE(refused, ENOENT);
    Settings::setSaveFolder(QUrl::fromLocalFile(folder));
    const auto saved = Storage::saveNew("png");
    ASSERT_TRUE(std::holds_alternative<QString>(saved));
    EXPECT_EQ(std::get<QString>(saved), QString::fromLocal8Bit(std::strerror(refused)));
}

// Partners of saves that a kill stopped midway are removed by the next save; a young one may
// belong to a save under way and stays.
TEST_F(StorageTest, SaveNewRemovesPartnersLeftByAnEarlierKilledSave)
{
    const QString folder = TestHome::root() + "/left-partners";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    Settings::setSaveFolder(QUrl::fromLocalFile(folder));
    Settings::setLanguage(Lang::uk);
    const struct {
        QString name;
        bool old;
        bool removed;
    } files[] = {
        {QString::fromUtf8(".Знімок 2026-12-01 10.00.00.png.3k9x0a"), true, true},
        {QString::fromUtf8(".Знімок 2026-12-01 10.00.01 2.png.zz"), true, true},
        {QString::fromUtf8(".Знімок 2026-12-01 10.00.02.png.q1"), false, false},
        {QStringLiteral(".notes.txt.3k9x0a"), true, false},
        {QStringLiteral(".hidden.png"), true, false},
    };
    for (const auto& f : files) {
        writeFile(folder + "/" + f.name, "partial");
        if (f.old) {
            const struct timeval longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimes(QFile::encodeName(folder + "/" + f.name).constData(), longAgo), 0);
        }
    }
    ASSERT_TRUE(std::holds_alternative<QUrl>(Storage::saveNew("png")));
    for (const auto& f : files) {
        EXPECT_EQ(QFileInfo::exists(folder + "/" + f.name), !f.removed) << f.name.toStdString();
    }
}

TEST_F(StorageTest, DefaultFolderIsMadeInTheTestPictures)
{
    const QUrl url = Storage::folder();
    EXPECT_EQ(url, Settings::defaultFolder());
    EXPECT_TRUE(url.toLocalFile().startsWith(TestHome::root()));
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).isDir());
}

TEST_F(StorageTest, FolderThatCannotBeMadeIsStillReturned)
{
    // A path below a plain file cannot become a folder whatever rights the test runs with.
    const QString blocker = TestHome::root() + "/a-file";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Settings::setSaveFolder(QUrl::fromLocalFile(blocker + "/shots"));
    EXPECT_EQ(Storage::folder(), QUrl::fromLocalFile(blocker + "/shots"));
    EXPECT_FALSE(QFileInfo::exists(blocker + "/shots"));
}

}
