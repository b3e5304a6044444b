/*
 * Checks TokenStore against a real file in the test home, looking at the file's bytes and
 * permission bits as well as at what the calls return. Each case begins with the key folder
 * removed and the remembered key forgotten. From there it either plants a file by hand and reads
 * it through the store, or writes through the store and inspects the file directly. Since the
 * store remembers its answer, a case that goes behind its back has to call forgetCached() before
 * it can expect the new file to be seen.
 */
#include "settings/TokenStore.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each case starts like a new process with no key folder (and no keyring: no session bus).
class TokenStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(folder()).removeRecursively();
        // Removing the folder is not enough: a key remembered from the case before would still be
        // returned.
        TokenStore::forgetCached();
    }

    static QString folder() { return TestHome::root() + "/.local/share/Tavelin"; }
    static QString keyFile() { return folder() + "/share-token"; }

    // Puts a key file in place without going through the store. The mode is set by chmod
    // afterwards because the mode of a newly created file also depends on the umask.
    static void plant(const QByteArray& contents, mode_t mode = 0600)
    {
        QDir().mkpath(folder());
        QFile file(keyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        ::chmod(QFile::encodeName(keyFile()).constData(), mode);
    }
    // A missing file and an empty one both give an empty array; tests that care about the
    // difference ask QFile::exists().
    static QByteArray contents()
    {
        QFile file(keyFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // lstat() reports a link as the link itself, not as its target. The result holds the file type
    // bits too, so callers mask it with 07777 or 077, or pass it to S_ISREG. A missing path gives
    // 0.
    static mode_t mode(const QString& path)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
    }
};

TEST_F(TokenStoreTest, NothingStoredGivesEmptyAndLaterFileIsNotSeen)
{
    EXPECT_EQ(TokenStore::read(), QString());
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_EQ(mode(folder()) & 07777, 0700u);

    // The empty answer is remembered as well, so a file planted after it stays unseen.
    plant("appeared-later");
    EXPECT_EQ(TokenStore::read(), QString());
}

TEST_F(TokenStoreTest, ReadTrimsTheFileOnce)
{
    // Only the ends are trimmed: " \t abc123 \r\n" gives abc123, while a space, line break or NUL
    // inside empties the whole key. The length 8 (3 + 1 + 4) keeps the bytes after the NUL, which
    // a plain C string would lose.
    const struct {
        QByteArray file;
        QString key;
    } cases[] = {
        {"abc123\n", "abc123"},
        {" \t abc123 \r\n", "abc123"},
        // Not one line of visible characters: such a key would add lines to the request.
        {"key\r\nX-Injected: yes", ""},
        {"key\nX-Injected: yes", ""},
        {QByteArray("key\0tail", 8), ""},
        {"two words", ""},
        {"", ""},
        {"\n\n", ""},
        {"ключ", "ключ"},
        {"bad\xff\xfeutf8", ""}, // unreadable: the keyring (absent here) is asked instead
    };
    for (const auto& c : cases) {
        TokenStore::forgetCached();
        plant(c.file);
        EXPECT_EQ(TokenStore::read(), c.key) << c.file.toStdString();
        EXPECT_EQ(contents(), c.file); // reading never rewrites the file
    }
}

TEST_F(TokenStoreTest, ReadMakesAFileOthersCouldReadPrivateAndSaysSo)
{
    // The bits that count are mode & 077. 0600 and 0400 give 0 and no finding; 0644 gives 044,
    // 0640 gives 040 and 0606 gives 006, each reported as madePrivate.
    const struct {
        mode_t planted;
        TokenStore::Finding finding;
    } cases[] = {
        {0600, TokenStore::Finding::nothing},
        {0400, TokenStore::Finding::nothing},
        {0644, TokenStore::Finding::madePrivate},
        {0640, TokenStore::Finding::madePrivate},
        {0606, TokenStore::Finding::madePrivate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planted);
        TokenStore::forgetCached();
        // The chmod to 0600 at the end of each round lets plant() open the file again; after the
        // 0400 round only root could.
        plant("the-key", c.planted);
        EXPECT_EQ(TokenStore::read(), "the-key");
        EXPECT_EQ(TokenStore::lastFinding(), c.finding);
        EXPECT_EQ(mode(keyFile()) & 077, 0u);
        ::chmod(QFile::encodeName(keyFile()).constData(), 0600);
    }
    TokenStore::forgetCached();
    plant("key\r\nX-Injected: yes");
    EXPECT_EQ(TokenStore::read(), QString());
    EXPECT_EQ(TokenStore::lastFinding(), TokenStore::Finding::malformed);
    // A successful write clears the finding left by the earlier read.
    ASSERT_TRUE(TokenStore::write("new-key").ok());
    EXPECT_EQ(TokenStore::lastFinding(), TokenStore::Finding::nothing);
}

// Someone who can write to the folder could plant a link to, or a file of, another user: the
// key sent would then be that user's, or one of the planter's choosing.
TEST_F(TokenStoreTest, ReadTakesOnlyTheUsersOwnFileNeverALink)
{
    const QString elsewhere = TestHome::root() + "/other-users-key";
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("other-users-key");
    }
    ::chmod(QFile::encodeName(elsewhere).constData(), 0644);
    QDir().mkpath(folder());
    // The target is the user's own file, so the link alone must cause the refusal. A chmod through
    // the link would show in the target's mode, which has to stay 0644.
    ASSERT_TRUE(QFile::link(elsewhere, keyFile()));
    EXPECT_EQ(TokenStore::read(), QString());
    EXPECT_EQ(mode(elsewhere) & 07777, 0644u);

    QFile::remove(keyFile());
    TokenStore::forgetCached();
    plant("planted-key", 0644);
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_EQ(::chown(QFile::encodeName(keyFile()).constData(), 65534, 65534), 0);
    EXPECT_EQ(TokenStore::read(), QString());
    EXPECT_EQ(mode(keyFile()) & 07777, 0644u);
}

TEST_F(TokenStoreTest, WriteReplacesAnyOldFileWithAnOwnerOnlyOne)
{
    // The old key is longer than the new one, so writing over it without truncating would leave a
    // tail behind.
    plant("old-key-that-is-longer", 0644);
    // With a umask of 0 nothing is taken off the mode asked for at creation, so the 0600 below has
    // to come from the store.
    const mode_t oldUmask = ::umask(0);
    ASSERT_TRUE(TokenStore::write("new-key").ok());
    ::umask(oldUmask);

    EXPECT_EQ(contents(), "new-key");
    EXPECT_EQ(mode(keyFile()) & 07777, 0600u);
    // No temporary file may stay beside the key, not even a hidden one.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"share-token"});
    EXPECT_EQ(TokenStore::read(), "new-key");
    TokenStore::forgetCached();
    EXPECT_EQ(TokenStore::read(), "new-key");
}

TEST_F(TokenStoreTest, WriteNeverFollowsALinkPlantedAtTheKeyFile)
{
    QDir().mkpath(folder());
    const QString elsewhere = TestHome::root() + "/public-file";
    QFile::remove(elsewhere);
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("public");
    }
    ASSERT_TRUE(QFile::link(elsewhere, keyFile()));

    ASSERT_TRUE(TokenStore::write("secret").ok());

    // mode() does not follow links, so a regular file here means the link itself was replaced.
    EXPECT_TRUE(S_ISREG(mode(keyFile())));
    EXPECT_EQ(contents(), "secret");
    QFile file(elsewhere);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "public");
}

TEST_F(TokenStoreTest, WriteRefusesAKeyThatIsNotOneLineOfVisibleCharacters)
{
    // A good key is stored first to show that a refused write changes neither the remembered key
    // nor the file.
    ASSERT_TRUE(TokenStore::write("good").ok());
    for (const QString& key : {QString("a\r\nX-Injected: yes"), QString("a\nb"), QString("a b"),
                               QString::fromLatin1("a\0b", 3), QString("tab\there")}) {
        EXPECT_FALSE(TokenStore::write(key).ok()) << key.toStdString();
        EXPECT_FALSE(TokenStore::isWellFormed(key));
        EXPECT_EQ(TokenStore::read(), "good");
        EXPECT_EQ(contents(), "good");
    }
    EXPECT_TRUE(TokenStore::isWellFormed("ключ-42_!"));
}

TEST_F(TokenStoreTest, EmptyWriteDeletesTheFile)
{
    ASSERT_TRUE(TokenStore::write("key").ok());
    ASSERT_TRUE(QFile::exists(keyFile()));
    ASSERT_TRUE(TokenStore::write(QString()).ok());
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_EQ(TokenStore::read(), QString());
    TokenStore::forgetCached();
    EXPECT_EQ(TokenStore::read(), QString());
}

TEST_F(TokenStoreTest, WriteCreatesMissingFoldersOwnerOnly)
{
    ASSERT_FALSE(QFileInfo::exists(folder()));
    ASSERT_TRUE(TokenStore::write("key").ok());
    EXPECT_EQ(mode(folder()) & 07777, 0700u);
    EXPECT_EQ(contents(), "key");
}

TEST_F(TokenStoreTest, ExistingFolderKeepsItsMode)
{
    QDir().mkpath(folder());
    ::chmod(QFile::encodeName(folder()).constData(), 0750);
    ASSERT_TRUE(TokenStore::write("key").ok());
    EXPECT_EQ(mode(folder()) & 07777, 0750u);
}

TEST_F(TokenStoreTest, KeyStaysInMemoryWhenTheFolderCannotBeMade)
{
    QDir().mkpath(TestHome::root() + "/.local/share");
    plant("x");
    QDir(folder()).removeRecursively();
    {
        QFile blocker(folder()); // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The write reports the system's reason, yet the key still serves this process from memory.
    const WriteResult written = TokenStore::write("in-memory");
    EXPECT_EQ(written.reason(), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    EXPECT_EQ(TokenStore::read(), "in-memory");
    QFile::remove(folder());
}

}
