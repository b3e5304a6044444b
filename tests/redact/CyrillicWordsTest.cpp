#include "redact/reader/CyrillicWords.h"

#include "GlyphLayout.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* first;  // as English read the line
    const char16_t* second; // as the models that know Cyrillic read it
    const char16_t* merged;
};

// Both readings are laid out over the same picture: '_' keeps the place of a blank a reading
// did not write, so that the characters of both stand where the picture has them.
const Case cases[] = {
    // Cyrillic read as Latin letters and glued to the address after it.
    {u"nuwitt Ha_zakaz@ozon.ru", u"пишіть на zakaz@ozon.ru", u"пишіть на zakaz@ozon.ru"},
    {u"Hanuwwte Ham Ha_info@shop.ru", u"Напишите нам на info@shop.ru", u"Напишите нам на info@shop.ru"},
    // ... where the second reading glued them too, apart where the picture shows a blank.
    {u"nowta_jan@ukr.net", u"пошта_jan@ukr.net", u"пошта jan@ukr.net"},
    // Numbers and signs as the first reading has them (corrected as the misreads it makes), the
    // words of letters around them from the second.
    {u"onnayeHo: ₴128.", u"оплачено: _128.", u"оплачено: ₴128."},
    {u"3anuwok 2 150 rpH", u"залишок 2 150 грн", u"залишок 2 150 грн"},
    {u"onnayeHo: 880 ₴.", u"оплачено: 880 г.", u"оплачено: 880 ₴."},
    {u"accepted ₴820,37 from", u"accepted е820,37 from", u"accepted ₴820,37 from"},
    {u"3amoBneHHa Ne65465", u"Замовлення Ме65465", u"Замовлення Ne65465"},
    // Cyrillic letters the first reading has, or its corrections wrote, stay, and so do its
    // digits.
    {u"80 295,11 грн", u"80 295,11 гри", u"80 295,11 грн"},
    {u"Iryna, ₴89 479 74 31", u"Iryna, ₴89 479 та 31", u"Iryna, ₴89 479 74 31"},
    // A line in Latin letters stays as it was read first, whatever the second reading made of it.
    {u"accepted 498 zt from a@b.pl", u"accepted 498 21 from a@b.pl", u"accepted 498 zt from a@b.pl"},
};

TEST(CyrillicWords, TakesTheCyrillicWordsOfTheSecondReadingOnly)
{
    for (const Case& c : cases) {
        const QString first = QString::fromUtf16(c.first);
        SCOPED_TRACE(first.toStdString());
        const RecognizedLine merged = CyrillicWords::withCyrillicWords(readAs(first).line, readAs(QString::fromUtf16(c.second)).line);
        EXPECT_EQ(merged.text.toStdString(), QString::fromUtf16(c.merged).toStdString());
    }
}

// The address keeps the boxes of its characters as the first reading had them.
TEST(CyrillicWords, TheCharactersKeepTheirBoxes)
{
    const RecognizedLine first = readAs(QStringLiteral(u"nuwitt Ha_zakaz@ozon.ru")).line;
    const RecognizedLine second = readAs(QStringLiteral(u"пишіть на zakaz@ozon.ru")).line;
    const RecognizedLine merged = CyrillicWords::withCyrillicWords(first, second);
    EXPECT_EQ(merged.boundingBox(merged.text.indexOf(QStringLiteral("zakaz")), 13), first.boundingBox(first.text.indexOf(QStringLiteral("zakaz")), 13));
    EXPECT_EQ(merged.boundingBox(merged.text.indexOf(QStringLiteral(u"на")), 2), second.boundingBox(second.text.indexOf(QStringLiteral(u"на")), 2));
}

}
