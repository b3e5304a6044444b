#include "support/TestHome.h"
#include "settings/Settings.h"
#include "settings/TokenStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// A fresh store and no access key before each case; counts settingsChanged.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw().clear();
        raw().sync();
        // The key is kept outside QSettings, so clearing the store does not remove it.
        ASSERT_TRUE(TokenStore::write(QString()).ok());
        // The lambda writes to this fixture, so the connection is kept for TearDown to cut before
        // the fixture goes away.
        m_connection = QObject::connect(&Settings::notifier(), &SettingsNotifier::settingsChanged,
                                        [this] { ++changes; });
    }
    void TearDown() override { QObject::disconnect(m_connection); }

    // The same store as Settings sees, for planting values of the wrong kind.
    static QSettings& raw()
    {
        // QSettings objects with the same names in one process see each other's changes at once,
        // so a value set here reaches Settings without a sync.
        static QSettings settings(QStringLiteral("Tavelin"), QStringLiteral("Tavelin"));
        return settings;
    }

    int changes = 0;

private:
    QMetaObject::Connection m_connection;
};

TEST_F(SettingsTest, EmptyStoreGivesDefaults)
{
    EXPECT_EQ(Settings::language(), Lang::uk);
    // Key 19 with 0x300 is the shortcut shown as Ctrl+Shift+2, and key 18 as Ctrl+Shift+1.
    EXPECT_EQ(Settings::areaShortcut(), (Shortcut{19, 0x300}));
    EXPECT_EQ(Settings::fullShortcut(), (Shortcut{18, 0x300}));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Stops the case if the Pictures folder is not inside the test home, since the checks below
    // would then look at a real user's folder.
    ASSERT_TRUE(pictures.startsWith(TestHome::root()));
    EXPECT_EQ(Settings::defaultFolder(), QUrl::fromLocalFile(pictures + "/Tavelin"));
    EXPECT_EQ(Settings::saveFolder(), Settings::defaultFolder());
    // Asking for the default folder must not create it; that is left to Storage::folder().
    EXPECT_FALSE(QDir(pictures + "/Tavelin").exists());
    EXPECT_EQ(Settings::shareServer(), QString());
    EXPECT_FALSE(Settings::shareConfigured());
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsTest, StoreLivesInTheTestConfigFolderWithTheDocumentedKinds)
{
    Settings::setLanguage(Lang::en);
    Settings::setAreaShortcut({0, 0x1800});
    Settings::setSaveFolder(QUrl::fromLocalFile("/tmp/shots"));
    Settings::setShareServer("https://links.example");
    EXPECT_TRUE(raw().fileName().startsWith(TestHome::root() + "/.config/Tavelin/"));
    EXPECT_EQ(raw().value("language").typeId(), QMetaType::QString);
    EXPECT_EQ(raw().value("areaShortcut").typeId(), QMetaType::QByteArray);
    // 0x1800 is 4096 + 2048 = 6144. The shortcut is stored as compact JSON bytes, not as text, and
    // the reader refuses the same JSON kept as a QString.
    EXPECT_EQ(raw().value("areaShortcut").toByteArray(), QByteArray(R"({"keyCode":0,"modifiers":6144})"));
    EXPECT_EQ(raw().value("saveFolder").typeId(), QMetaType::QUrl);
    EXPECT_EQ(raw().value("shareServer").typeId(), QMetaType::QString);

    // A second handle on the file (a later run) reads the same values back.
    QSettings later(raw().fileName(), QSettings::NativeFormat);
    EXPECT_EQ(later.value("language").toString(), "en");
    EXPECT_EQ(later.value("saveFolder").toUrl(), QUrl::fromLocalFile("/tmp/shots"));
}

// A damaged or hand-edited file whose encoded values claim lists of billions, which decoding
// them would try to allocate at the first read of every start: they read as absent, and the
// plain values and the folder as written before stay.
TEST_F(SettingsTest, EncodedValuesOtherThanTheFolderAreNeverDecoded)
{
    const QString fileName = raw().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).absolutePath()));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n"
                   "language=en\n"
                   "areaShortcut=@Variant(\\0\\0\\0\\y1/Pictureos/Shts)\n"             // a type's name of 800 MB
                   "fullShortcut=@Variant(\\0\\0\\0\\xb\\0\\x7f\\xff\\xff\\xff)\n"    // a list of 2^31 texts
                   "saveFolder=@Variant(\\0\\0\\0\\x11\\0\\0\\0\\x11\\x66ile:///tmp/shots)\n"
                   "shareServer=\"\\x40Variant(\\0\\0\\0\\x7f\\0\\x7f\\xff\\xff\\xff)\"\n");
    }
    Settings::forgetStore();
    EXPECT_EQ(Settings::language(), Lang::en);
    EXPECT_EQ(Settings::areaShortcut(), Shortcut::defaultArea());
    EXPECT_EQ(Settings::fullShortcut(), Shortcut::defaultFull());
    EXPECT_EQ(Settings::saveFolder(), QUrl::fromLocalFile("/tmp/shots"));
    EXPECT_EQ(Settings::shareServer(), QString());
    // Qt's own reader, which the next case's fixture uses, must never meet that file.
    ASSERT_TRUE(QFile::remove(fileName));
    Settings::forgetStore();
}

TEST_F(SettingsTest, EverySetterRoundTrips)
{
    // Ukrainian comes last because it is also the default: here it is read after another language
    // was stored, not from an empty store.
    for (Lang lang : {Lang::en, Lang::ru, Lang::uk}) {
        Settings::setLanguage(lang);
        EXPECT_EQ(Settings::language(), lang);
    }
    Settings::setAreaShortcut({122, 0x1000});
    // 4294967295 is the largest quint32, so the key code must not pass through a signed 32-bit
    // number on its way.
    Settings::setFullShortcut({4294967295u, 0x100});
    EXPECT_EQ(Settings::areaShortcut(), (Shortcut{122, 0x1000}));
    EXPECT_EQ(Settings::fullShortcut(), (Shortcut{4294967295u, 0x100}));
    const QUrl folder = QUrl::fromLocalFile(TestHome::root() + "/my shots/ünïcode");
    Settings::setSaveFolder(folder);
    EXPECT_EQ(Settings::saveFolder(), folder);
}

TEST_F(SettingsTest, UnreadableValuesFallBackAndStayInTheStore)
{
    // The rows cover an unknown or wrongly cased language, good text under the wrong QVariant
    // type, JSON that lacks a field or has a negative number, and a folder that is not a local
    // file. 512 is the shift bit alone, which is not enough for a shortcut.
    const struct {
        const char* key;
        QVariant stored;
    } cases[] = {
        {"language", QString("fr")},
        {"language", QString("EN")},
        {"language", QString("")},
        {"language", QByteArray("en")},
        {"areaShortcut", QByteArray(R"({"keyCode":19})")},
        {"areaShortcut", QByteArray(R"({"keyCode":-1,"modifiers":768})")},
        {"areaShortcut", QByteArray("not json")},
        {"areaShortcut", QString(R"({"keyCode":0,"modifiers":256})")},
        // No command, option or control: grabbed for the whole desktop, plain "a" would be gone.
        {"areaShortcut", QByteArray(R"({"keyCode":0,"modifiers":0})")},
        {"fullShortcut", QByteArray(R"({"keyCode":0,"modifiers":512})")},
        {"fullShortcut", 42},
        {"saveFolder", QString("/tmp/as-text")},
        {"saveFolder", QUrl("https://example.com/folder")},
        {"shareServer", QByteArray("https://bytes.example")},
    };
    // All settings are read after each planted value, so the bad key must fall back and the others
    // must stay at their defaults. The value is removed at the end of the round, or it would spill
    // into the next one.
    for (const auto& c : cases) {
        raw().setValue(c.key, c.stored);
        EXPECT_EQ(Settings::language(), Lang::uk) << c.key;
        EXPECT_EQ(Settings::areaShortcut(), Shortcut::defaultArea()) << c.key;
        EXPECT_EQ(Settings::fullShortcut(), Shortcut::defaultFull()) << c.key;
        EXPECT_EQ(Settings::saveFolder(), Settings::defaultFolder()) << c.key;
        EXPECT_EQ(Settings::shareServer(), QString()) << c.key;
        EXPECT_EQ(raw().value(c.key), c.stored) << c.key;
        raw().remove(c.key);
    }
    EXPECT_EQ(changes, 0);
}

// A file where the settings folder should be: not even root can write the settings there.
TEST_F(SettingsTest, ChangesThatCannotBeWrittenAreReportedAndDropped)
{
    Settings::setLanguage(Lang::en);
    Settings::setShareServer("https://kept.example");
    const QString fileName = raw().fileName();
    const QString folder = QFileInfo(fileName).path();
    // Moving the folder aside keeps the values stored so far for the second half of the case and
    // frees its name for the blocking file.
    ASSERT_TRUE(QDir().rename(folder, folder + ".aside"));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QStringList reported;
    const auto connection = QObject::connect(&Settings::notifier(), &SettingsNotifier::writeFailed,
                                             [&](const QString& file) { reported.append(file); });
    Settings::setLanguage(Lang::ru);
    Settings::setAreaShortcut({0, 0x100});
    Settings::setShareServer("https://lost.example");
    // One report for each of the three failed setters, each carrying the path of the settings
    // file.
    EXPECT_EQ(reported, QStringList({fileName, fileName, fileName}));
    // The failed values must not linger in memory either: the getters give what was stored before,
    // and the default for the shortcut that had never been set.
    EXPECT_EQ(Settings::language(), Lang::en);
    EXPECT_EQ(Settings::areaShortcut(), Shortcut::defaultArea());
    EXPECT_EQ(Settings::shareServer(), "https://kept.example");

    // Writable again: the next change is stored and nothing more is reported.
    ASSERT_TRUE(QFile::remove(folder));
    // The old folder returns with its file, so the store goes on from the values written before
    // the failure.
    ASSERT_TRUE(QDir().rename(folder + ".aside", folder));
    Settings::setLanguage(Lang::ru);
    QObject::disconnect(connection);
    EXPECT_EQ(reported.size(), 3);
    EXPECT_EQ(QSettings(fileName, QSettings::NativeFormat).value("language").toString(), "ru");
}

TEST_F(SettingsTest, ServerIsTrimmedAndLosesTrailingSlashes)
{
    const struct {
        const char* written;
        const char* stored;
    } cases[] = {
        {" https://links.example/ \n", "https://links.example"},
        {"https://links.example/a/b///", "https://links.example/a/b"},
        {"\thttp://h:8080/x/y", "http://h:8080/x/y"},
        {"/", ""},
        {"///", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        Settings::setShareServer(QString::fromUtf8(c.written));
        EXPECT_EQ(Settings::shareServer(), QString::fromUtf8(c.stored)) << c.written;
        EXPECT_EQ(raw().value("shareServer").toString(), QString::fromUtf8(c.stored));
    }
    EXPECT_TRUE(raw().contains("shareServer")); // empty is stored, not removed
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsTest, ShareConfiguredNeedsServerAndKey)
{
    ASSERT_TRUE(Settings::setShareToken("  secret-key \n").ok());
    EXPECT_EQ(Settings::shareToken(), "secret-key");
    EXPECT_FALSE(Settings::shareConfigured());
    Settings::setShareServer("not a url at all");
    // Whether the text is a usable address is not checked here; it only has to be non-empty. The
    // "/" below is cut down to nothing and so counts as no server.
    EXPECT_TRUE(Settings::shareConfigured());
    Settings::setShareServer("/");
    EXPECT_FALSE(Settings::shareConfigured());
    Settings::setShareServer("https://links.example");
    ASSERT_TRUE(Settings::setShareToken("TAVELIN_TOKEN=abc").ok());
    // The key is kept whole, with the part before the equals sign left in place.
    EXPECT_EQ(Settings::shareToken(), "TAVELIN_TOKEN=abc");
    // A blank key trims to empty, which takes the place of the old key and leaves sharing
    // unconfigured.
    ASSERT_TRUE(Settings::setShareToken(" ").ok());
    EXPECT_FALSE(Settings::shareConfigured());
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsTest, EachSetterAndResetNotifiesOnceSynchronously)
{
    const std::function<void()> calls[] = {
        [] { Settings::setLanguage(Lang::uk); }, // unchanged value still notifies
        [] { Settings::setLanguage(Lang::en); },
        [] { Settings::setAreaShortcut(Shortcut::defaultArea()); },
        [] { Settings::setFullShortcut({0, 0x100}); },
        [] { Settings::setSaveFolder(QUrl::fromLocalFile("/tmp")); },
        [] { Settings::resetToDefaults(); },
    };
    for (const auto& call : calls) {
        const int before = changes;
        call();
        // Compared right after the call with no event loop in between, so a queued signal would
        // fail. The reset covers several values and still has to send exactly one.
        EXPECT_EQ(changes, before + 1);
    }
}

TEST_F(SettingsTest, ReceiverSeesTheNewValueBeforeTheSetterReturns)
{
    Shortcut seen;
    const auto connection = QObject::connect(&Settings::notifier(), &SettingsNotifier::settingsChanged,
                                             [&] { seen = Settings::areaShortcut(); });
    // The lambda runs inside this call and reads the setting back, so seen gets 0x900 only if the
    // value is stored before the signal goes out.
    Settings::setAreaShortcut({0, 0x900});
    QObject::disconnect(connection);
    EXPECT_EQ(seen, (Shortcut{0, 0x900}));
}

TEST_F(SettingsTest, ResetRestoresShortcutsAndFolderOnly)
{
    Settings::setLanguage(Lang::en);
    Settings::setAreaShortcut({0, 0x100});
    Settings::setFullShortcut({1, 0x100});
    Settings::setSaveFolder(QUrl::fromLocalFile("/tmp/elsewhere"));
    Settings::setShareServer("https://links.example");
    ASSERT_TRUE(Settings::setShareToken("key").ok());
    // The setters above have already raised the count; from here only the reset is measured.
    changes = 0;

    Settings::resetToDefaults();

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Settings::areaShortcut(), Shortcut::defaultArea());
    EXPECT_EQ(Settings::fullShortcut(), Shortcut::defaultFull());
    EXPECT_EQ(Settings::saveFolder(), Settings::defaultFolder());
    // The reset removes the keys instead of writing the defaults into them, so the getters fall
    // back just as they do with an empty store.
    EXPECT_FALSE(raw().contains("areaShortcut") || raw().contains("fullShortcut")
                 || raw().contains("saveFolder"));
    EXPECT_EQ(Settings::language(), Lang::en);
    EXPECT_EQ(Settings::shareServer(), "https://links.example");
    EXPECT_EQ(Settings::shareToken(), "key");
}

TEST_F(SettingsTest, ShortcutRecordingCarriesItsState)
{
    QList<bool> states;
    const auto connection = QObject::connect(&Settings::notifier(), &SettingsNotifier::shortcutRecording,
                                             [&](bool recording) { states.append(recording); });
    // The test emits the signal itself, so this covers the bool being carried to a receiver and
    // not who sends it.
    emit Settings::notifier().shortcutRecording(true);
    emit Settings::notifier().shortcutRecording(false);
    QObject::disconnect(connection);
    EXPECT_EQ(states, (QList<bool>{true, false}));
    // Both names are pinned as literal text, so a change to either constant has to be made here as
    // well.
    EXPECT_STREQ(Settings::settingsChangedName, "TavelinSettingsChanged");
    EXPECT_STREQ(Settings::shortcutRecordingName, "TavelinShortcutRecording");
}

}
