/*
 * Checks that the tools keep their order, raw numbers, symbols and key hints, and that their
 * titles follow the language set at the time of the call.
 */
#include "annotate/Tool.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(Tool, CasesInToolbarOrderWithTheirSymbolsAndKeys)
{
    const struct {
        Tool tool;
        const char* symbol;
        const char* hint;
    } cases[] = {
        {Tool::arrow, "arrow.up.right", "A"}, {Tool::rect, "rectangle", "R"},
        {Tool::text, "textformat", "T"},      {Tool::highlight, "highlighter", "H"},
        {Tool::blur, "eye.slash", "B"},
    };
    // Ends the test on a shorter list, which the loop would index past its end.
    ASSERT_EQ(allTools().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(allTools()[i], cases[i].tool);
        EXPECT_EQ(rawValue(cases[i].tool), i);
        EXPECT_EQ(toolFromRaw(i), cases[i].tool);
        EXPECT_EQ(symbol(cases[i].tool).view(), cases[i].symbol);
        EXPECT_EQ(hint(cases[i].tool), cases[i].hint);
    }
    // Raw values run from 0 to 4, so 5 and -1 are the nearest that name no tool.
    EXPECT_EQ(toolFromRaw(5), std::nullopt);
    EXPECT_EQ(toolFromRaw(-1), std::nullopt);
}

TEST(Tool, TitlesFollowTheInterfaceLanguage)
{
    // The setting outlives this test, so the earlier language is put back once the titles are
    // collected.
    const Lang before = Settings::language();
    Settings::setLanguage(Lang::en);
    QStringList english;
    for (Tool tool : allTools())
        english.append(title(tool));
    Settings::setLanguage(Lang::ru);
    const QString russianBlur = title(Tool::blur);
    Settings::setLanguage(before);

    EXPECT_EQ(english, (QStringList{"Arrow", "Box", "Text", "Highlight", "Blur"}));
    EXPECT_EQ(russianBlur, "Размытие");
}

}
