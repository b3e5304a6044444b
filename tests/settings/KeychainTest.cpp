/*
 * Checks how the share key is found in the desktop's secret service and taken over into a file.
 * The bus tests share one PrivateKeyring, and SetUp clears the file and the cached value, so each
 * test sets up the keyring state it needs. Keychain::findPassword gives the stored text unchanged,
 * while TokenStore::read trims it, saves it and prefers an existing file. A stopped, locked or
 * silent service counts as having no key.
 */
#include "PrivateKeyring.h"
#include "SilentSecretService.h"
#include "settings/Keychain.h"
#include "settings/TokenStore.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString service = QStringLiteral("org.tavelin.Tavelin");
const QString account = QStringLiteral("share-token");

// Spelled out here instead of asked of TokenStore, so a change of location there makes the tests
// fail.
QString keyFilePath()
{
    return TestHome::root() + "/.local/share/Tavelin/share-token";
}

TEST(Keychain, WithoutSessionBusGivesEmpty)
{
    // With a bus address set, the lookup could reach a real keyring and the result would prove
    // nothing.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_EQ(Keychain::findPassword(service, account), QString());
}

// One private bus for the suite: the process's shared bus connection stays tied to it.
class KeychainOnBus : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keyring = new PrivateKeyring; }
    static void TearDownTestSuite()
    {
        delete keyring;
        keyring = nullptr;
    }
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(keyring->isBusRunning());
        // Both have to go: a leftover file would win over the keyring, and a cached key could hide
        // either.
        QFile::remove(keyFilePath());
        TokenStore::forgetCached();
    }

    static PrivateKeyring* keyring;
};
PrivateKeyring* KeychainOnBus::keyring = nullptr;

TEST_F(KeychainOnBus, ServiceThatIsNotRunningIsNotStarted)
{
    keyring->stopKeyring();
    ASSERT_FALSE(keyring->isServiceRunning());
    EXPECT_EQ(Keychain::findPassword(service, account), QString());
    // The bus could start a keyring on demand; asking must not have done so.
    EXPECT_FALSE(keyring->isServiceRunning());
}

TEST_F(KeychainOnBus, FindsTheItemByServiceAndAccount)
{
    ASSERT_TRUE(keyring->startKeyring());
    // The space and the newline show that findPassword doesn't trim.
    ASSERT_TRUE(keyring->store(service, account, " the-key\n"));
    // This item and the next each share one attribute with the wanted one, so a search by service
    // or account alone could return "other".
    ASSERT_TRUE(keyring->store(service, "another-account", "other"));
    ASSERT_TRUE(keyring->store("org.example.Other", account, "other"));

    EXPECT_EQ(Keychain::findPassword(service, account), " the-key\n");
    EXPECT_EQ(Keychain::findPassword(service, "nobody"), QString());
}

TEST_F(KeychainOnBus, TokenStoreTakesTheKeyOverIntoItsFile)
{
    ASSERT_TRUE(keyring->startKeyring());
    ASSERT_TRUE(keyring->store(service, account, " ключ-42\n"));

    EXPECT_EQ(TokenStore::read(), "ключ-42");

    QFile file(keyFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QString("ключ-42").toUtf8());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFilePath()).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: only the owner may read and
    // write.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Taking the key over leaves the keyring's copy in place, untrimmed.
    EXPECT_EQ(keyring->lookup(service, account), QString(" ключ-42\n").toUtf8());
}

TEST_F(KeychainOnBus, FileTakesPrecedenceEvenWhenEmpty)
{
    ASSERT_TRUE(keyring->startKeyring());
    ASSERT_TRUE(keyring->store(service, account, "from-keyring"));
    // Opening a file for writing doesn't create its folder.
    QDir().mkpath(QFileInfo(keyFilePath()).path());
    QFile file(keyFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // An empty file is an answer in itself, so the key in the keyring is not used.
    EXPECT_EQ(TokenStore::read(), QString());
    EXPECT_EQ(file.size(), 0);
}

TEST_F(KeychainOnBus, ClearedKeyIsTakenOverAgainByTheNextProcess)
{
    ASSERT_TRUE(keyring->startKeyring());
    ASSERT_TRUE(keyring->store(service, account, "kept"));
    // An empty file would win over the keyring, so the key can come back below only if writing an
    // empty one leaves no file behind.
    ASSERT_TRUE(TokenStore::write(QString()).ok());
    EXPECT_EQ(TokenStore::read(), QString());
    // Stands for a new process, which starts without a cached key.
    TokenStore::forgetCached();
    EXPECT_EQ(TokenStore::read(), "kept");
}

TEST_F(KeychainOnBus, LockedItemCountsAsMissingWithoutAPrompt)
{
    ASSERT_TRUE(keyring->startKeyring());
    ASSERT_TRUE(keyring->store(service, account, "locked-away"));
    ASSERT_TRUE(keyring->lockLoginKeyring());

    EXPECT_EQ(Keychain::findPassword(service, account), QString());
    EXPECT_EQ(TokenStore::read(), QString());
    // An empty file left here would keep the key from being taken over once the keyring is
    // unlocked.
    EXPECT_FALSE(QFile::exists(keyFilePath()));
}

TEST_F(KeychainOnBus, KeyringThatNeverAnswersIsAbandoned)
{
    // The real keyring is stopped first, so that it can't answer in place of the silent one.
    keyring->stopKeyring();
    const SilentSecretService silent;
    ASSERT_TRUE(silent.isRunning());

    // Returning at all is part of the check: a lookup without a time limit would hang here.
    EXPECT_EQ(Keychain::findPassword(service, account), QString());
    EXPECT_EQ(TokenStore::read(), QString());
    EXPECT_FALSE(QFile::exists(keyFilePath()));
}

}
