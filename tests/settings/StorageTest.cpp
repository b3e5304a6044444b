/*
 * Checks how screenshot files are named and where their folder comes from, steering Storage
 * through the language and save folder in Settings. These settings outlive a single case, so the
 * fixture puts back the language it found and resets the folder afterwards. The folder cases look
 * at the disk as well as at the returned URL, because asking Storage for the folder also creates
 * it.
 */
#include "settings/Storage.h"
#include "settings/Settings.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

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
    // The month, day and minute have one digit, so the expected names also show the padding with
    // zeros.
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
}

TEST_F(StorageTest, NewFileUrlCreatesTheFolderWithParentsOnly)
{
    const QString folder = TestHome::root() + "/deep/er/shots";
    // Folders left by an earlier run would hide a failure to create the missing parents.
    QDir(TestHome::root() + "/deep").removeRecursively();
    Settings::setSaveFolder(QUrl::fromLocalFile(folder));
    Settings::setLanguage(Lang::en);

    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    const QUrl url = Storage::newFileURL();
    const QDateTime end = QDateTime::currentDateTime();

    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
    const QFileInfo file(url.toLocalFile());
    EXPECT_EQ(file.absolutePath(), folder);
    bool inRange = false;
    // The name holds the clock's time in whole seconds and the clock may tick during the call, so
    // every second from just before it to just after it is tried.
    for (QDateTime t = start; t <= end.addSecs(1); t = t.addSecs(1))
        inRange = inRange || file.fileName() == Storage::fileName(t);
    EXPECT_TRUE(inRange) << file.fileName().toStdString();

    // An existing folder and what it holds stay as they are.
    QFile kept(folder + "/kept.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    EXPECT_EQ(Storage::folder(), QUrl::fromLocalFile(folder));
    EXPECT_TRUE(kept.exists());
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
