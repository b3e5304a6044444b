/*
 * Checks the interface texts in Ukrainian, English and Russian and how the current language is
 * picked. L reads the stored language at each lookup, so the fixture clears that setting before
 * and after each of its tests to keep a choice from leaking into the next. Calls to text name
 * their language and don't depend on the store. The table tests walk all keys in all languages and
 * hold them to common rules for placeholders, spacing and symbols.
 */
#include "settings/Localization.h"
#include "settings/Settings.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    // With nothing stored the language is Ukrainian, so this is where each test starts.
    void SetUp() override { store.remove("language"); }
    void TearDown() override { store.remove("language"); }
    // The names must be those Settings uses, or values stored here would not reach the lookup.
    QSettings store{QStringLiteral("Tavelin"), QStringLiteral("Tavelin")};
};

TEST_F(LocalizationTest, LanguageComesFromTheStoredRawValueOnly)
{
    // Only the exact values "en", "ru" and "uk" count. "EN", an unknown "de" and an empty string
    // fall back to Ukrainian, as does a missing value.
    const struct {
        QVariant stored;
        const char* quit;
    } cases[] = {
        {QVariant(), "Вийти з Tavelin"},
        {QString("en"), "Quit Tavelin"},
        {QString("ru"), "Выйти из Tavelin"},
        {QString("uk"), "Вийти з Tavelin"},
        {QString("EN"), "Вийти з Tavelin"},
        {QString("de"), "Вийти з Tavelin"},
        {QString(""), "Вийти з Tavelin"},
    };
    for (const auto& c : cases) {
        // An invalid QVariant stands for no stored value, which differs from the stored empty
        // string in the last case.
        if (c.stored.isValid())
            store.setValue("language", c.stored);
        else
            store.remove("language");
        // No reload happens between the cases, so a language kept from an earlier lookup would
        // fail here.
        EXPECT_EQ(L(S::menuQuit), QString::fromUtf8(c.quit)) << c.stored.toString().toStdString();
    }
}

TEST_F(LocalizationTest, LanguageChangeAppliesToTheNextLookup)
{
    EXPECT_EQ(L(S::save), "Зберегти");
    Settings::setLanguage(Lang::en);
    EXPECT_EQ(L(S::save), "Save");
    Settings::setLanguage(Lang::ru);
    EXPECT_EQ(L(S::save), "Сохранить");
}

TEST_F(LocalizationTest, PlaceholderTakesTheArgumentLiterally)
{
    Settings::setLanguage(Lang::en);
    EXPECT_EQ(L(S::hotkeyTaken, "⌥⌘A"),
              "⌥⌘A is already used by the system or another app — pick another one.");
    // The argument is a looked-up text itself. It starts in lower case because it follows a colon,
    // and brings its own full stop.
    EXPECT_EQ(L(S::uploadFailed, L(S::wrongKey)),
              "Couldn’t upload the screenshot: the server rejected the access key. Check the key "
              "in settings (without “TAVELIN_TOKEN=” or spaces).");
    // An argument that itself looks like a directive stays as it is.
    EXPECT_EQ(L(S::uploadFailed, "50% %@ %1"), "Couldn’t upload the screenshot: 50% %@ %1");
    Settings::setLanguage(Lang::uk);
    EXPECT_EQ(L(S::hotkeyTaken, "Ctrl+Shift+2"),
              "Комбінація Ctrl+Shift+2 уже зайнята системою або іншою програмою — оберіть іншу.");
}

TEST_F(LocalizationTest, TableIsCompleteAndClean)
{
    // Reaches the keys by casting the index, which needs S to be numbered from 0 without gaps.
    for (int i = 0; i < stringKeyCount; ++i) {
        const S key = static_cast<S>(i);
        // A new text that takes an argument has to be added to this list, or the count below
        // expects no placeholder in it.
        const bool hasPlaceholder = QList<S>{S::hotkeyTaken, S::uploadFailed, S::undoTip, S::copyTip, S::saveTip,
                                             S::linkTip, S::saveFailed, S::settingsNotSaved, S::keyNotSaved}
                                        .contains(key);
        for (Lang lang : allLangs()) {
            const QString t = text(key, lang);
            EXPECT_FALSE(t.isEmpty()) << i;
            EXPECT_EQ(t, t.trimmed()) << i;
            // Checked per language, because a translation without the mark would silently lose its
            // argument.
            EXPECT_EQ(t.count("%@"), hasPlaceholder ? 1 : 0) << i;
            // The texts use the single ellipsis character, 0x2026, in place of three dots.
            EXPECT_FALSE(t.contains("...")) << i;
        }
    }
}

TEST_F(LocalizationTest, TypographicCharactersAndToolPositions)
{
    // Code points are written out because the ellipsis and the curly apostrophe are easily
    // mistaken for their plain forms in source.
    EXPECT_EQ(text(S::menuOpen, Lang::en), QString("Open image") + QChar(0x2026));
    EXPECT_EQ(text(S::openFailed, Lang::en), QString("Couldn") + QChar(0x2019) + "t open the image");
    EXPECT_TRUE(text(S::nothingText, Lang::uk).contains(QChar(0x00AB)));
    EXPECT_TRUE(text(S::appTooltip, Lang::ru).contains(QChar(0x2014)));
    // Modifiers as a Linux keyboard names them, in every language.
    EXPECT_TRUE(text(S::shortcutHint, Lang::en).contains("Ctrl, Alt or Super"));
    EXPECT_TRUE(text(S::shortcutHint, Lang::uk).contains("Ctrl, Alt або Super"));
    EXPECT_TRUE(text(S::shortcutHint, Lang::ru).contains("Ctrl, Alt или Super"));
    for (int i = 0; i < stringKeyCount; ++i) {
        for (Lang lang : allLangs()) {
            // This holds for the table's own texts; such signs can still come in through an
            // argument, as "⌥⌘A" does above.
            for (const char16_t glyph : {u'⌘', u'⌥', u'⌃', u'⇧'})
                EXPECT_FALSE(text(static_cast<S>(i), lang).contains(QChar(glyph))) << i;
        }
    }
    const S tools[] = {S::toolArrow, S::toolRect, S::toolText, S::toolHighlight, S::toolBlur};
    // The tool names must follow each other in this order, so that toolArrow + 4 is toolBlur.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<int>(tools[i]), static_cast<int>(S::toolArrow) + i);
}

TEST(Lang, RawValuesAndNativeNames)
{
    // The order matters too: the native names below are compared in the same sequence.
    EXPECT_EQ(allLangs(), (QList<Lang>{Lang::uk, Lang::en, Lang::ru}));
    QStringList names;
    for (Lang lang : allLangs()) {
        names.append(nativeName(lang));
        EXPECT_EQ(langFromRaw(rawValue(lang)), lang);
    }
    EXPECT_EQ(names, (QStringList{"Українська", "English", "Русский"}));
    // Matching is exact: another case, a space on either side, an empty string or a region suffix
    // gives no language instead of the nearest one.
    for (const char* raw : {"En", " en", "", "en ", "uk-UA"})
        EXPECT_EQ(langFromRaw(raw), std::nullopt) << raw;
}

}
