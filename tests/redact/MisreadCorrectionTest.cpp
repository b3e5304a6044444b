#include "redact/reader/MisreadCorrection.h"

#include "GlyphLayout.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* read;
    const char16_t* corrected;
};

// Each row is a misread seen on rendered screens, or a reading that must stay as it is.
const Case cases[] = {
    // The hryvnia sign after an amount: as 2 set apart, or glued to the decimals; as a mark.
    {u"15 000_2", u"15 000₴"},
    {u"9_990_2", u"9990₴"},
    {u"баланс 79,692", u"баланс 79,69₴"},
    {u"Комісія 25 @ за переказ", u"Комісія 25 ₴ за переказ"},
    {u"1774,40@", u"1774,40₴"},
    // ... before an amount: a 2 glued to a first group that would have four digits, or set
    // apart before groups or decimals.
    {u"Total due 2848 356,63", u"Total due ₴848 356,63"},
    {u"refund 2 704 739,49", u"refund ₴ 704 739,49"},
    {u"2 52,07", u"₴ 52,07"},
    // A 2 that belongs to the amount or the number stays.
    {u"2 150 грн", u"2 150 грн"},
    {u"2 150,00 грн", u"2 150,00 грн"},
    {u"€ 2 999,90", u"€ 2 999,90"},
    {u"23 750 zł", u"23 750 zł"},
    {u"+44 20 9322 7622", u"+44 20 9322 7622"},
    {u"+48 601 234 567", u"+48 601 234 567"},
    {u"Jun 22, 2022", u"Jun 22, 2022"},
    {u"$ 796,522.73", u"$ 796,522.73"},
    // A 2 built like the sign, beside a number, glued or set apart; not away from numbers, and a
    // 2 built like a 2 stays where the reading alone cannot tell.
    {u"¤336", u"₴336"},
    {u"¤ 836", u"₴ 836"},
    {u"-162¤ and +776 71¤", u"-162₴ and +776 71₴"},
    {u"3.999¤", u"3.999₴"},
    {u"payout ¤327,30", u"payout ₴327,30"},
    {u"version ¤ of it", u"version 2 of it"},
    {u"2336", u"2336"},
    // An 8 built like the sign, glued to an amount's decimals; not where it is one of the
    // amount's digits, nor before the amount's currency, nor after its sign.
    {u"accepted 17 344,30⁸ from", u"accepted 17 344,30₴ from"},
    {u"FEE = \"303 607,53⁸\"", u"FEE = \"303 607,53₴\""},
    {u"refund 912,22⁸.94", u"refund 912,228.94"},
    {u"14,94⁸ £", u"14,948 £"},
    {u"£ 2,92⁸", u"£ 2,928"},
    {u"+44 20 447⁸ 8941", u"+44 20 4478 8941"},
    {u"⁸313", u"8313"},
    // ... or between a plus or minus and an amount.
    {u"+⁸19 713,66", u"+₴19 713,66"},
    {u"−⁸563,00", u"−₴563,00"},
    {u"+819 713,66", u"+819 713,66"},
    {u"830-365-⁸611", u"830-365-8611"},
    {u"+⁸ 800 555 35 35", u"+8 800 555 35 35"},
    // Misreads of rendered pages and terminals where a sign was planted: a 2 or mark inside a
    // phone or card number, before an amount with its own currency (zł read as zr), before a
    // percent sign, the E of a hyphenated word after a line number.
    {u"+380 50 798 ¤2 72", u"+380 50 798 22 72"},
    {u"4731 6513 ¤068 3506", u"4731 6513 2068 3506"},
    {u"4731 6513 2068 3506", u"4731 6513 2068 3506"},
    {u"¤ 310,00 zł", u"2 310,00 zł"},
    {u"2 310,00 zr", u"2 310,00 zł"},
    {u"total 2 310,00 zr.", u"total 2 310,00 zł."},
    {u"1¤%", u"12%"},
    {u"12 500,00 2%", u"12 500,00 2%"},
    {u"4 E-mail", u"4 E-mail"},
    {u"4 e-mail: a@b.co", u"4 e-mail: a@b.co"},
    {u"2625¢", u"2625₴"},
    // Git hashes, identifiers, versions and numbers in scientific notation: an e or a 2 among
    // letters and digits is part of the token, whatever the picture shows.
    {u"a3f9c2e Fix rounding of refunds", u"a3f9c2e Fix rounding of refunds"},
    {u"7b4e10e Bump version", u"7b4e10e Bump version"},
    {u"e5a1b2c Merge pull request #88", u"e5a1b2c Merge pull request #88"},
    {u"commit 904121e", u"commit 904121e"},
    {u"e2e tests, cell E12, id25e", u"e2e tests, cell E12, id25e"},
    {u"release 1.25e-3 of build-2e", u"release 1.25e-3 of build-2e"},
    {u"c4f9a1¤ and a¤345bc", u"c4f9a12 and a2345bc"},
    {u"Є 2 999,90 and 1 500е", u"€ 2 999,90 and 1 500₴"},
    {u"+48 397 779 520 | 44e", u"+48 397 779 520 | 44₴"},
    // An amount already followed by its currency: a 2 or a mark after its decimals is its own.
    {u"4.792 EUR from", u"4.792 EUR from"},
    {u"189,78¤ USD", u"189,782 USD"},
    {u"total=\"90.18@ EUR\"", u"total=\"90.18@ EUR\""},
    // Currency words and signs read as letters of like shape.
    {u"7 850 rpH", u"7 850 грн"},
    {u"162 068,12 rpH, баланс", u"162 068,12 грн, баланс"},
    {u"9937TpH", u"9937грн"},
    {u"98 [PH", u"98 грн"},
    {u"118,46 rp", u"118,46 грн"},
    {u"3760 rp", u"3760 грн"},
    {u"1200 rpm", u"1200 rpm"},
    {u"899 zt", u"899 zł"},
    {u"377 427,60 zt.", u"377 427,60 zł."},
    {u"549441.42 pin", u"549441.42 PLN"},
    {u"854079.89 S$", u"854079.89 $$"},
    {u"є 2 999,90", u"€ 2 999,90"},
    {u"rpH without an amount", u"rpH without an amount"},
    // E-mail addresses: blanks around "@" and "." and between close glyphs dropped, Cyrillic
    // look-alikes written in Latin; text around them untouched.
    {u"ivan.petrenko@ firma.com.ua", u"ivan.petrenko@firma.com.ua"},
    {u"Email: olena @ ukr . net today", u"Email: olena@ukr.net today"},
    {u"accepted 99,36 EUR from miller. john@ukr.net", u"accepted 99,36 EUR from miller.john@ukr.net"},
    {u"pavLenko.iryna@out^look.com", u"pavLenko.iryna@outlook.com"},
    {u"Менеджер: оlena@ukr.nеt", u"Менеджер: olena@ukr.net"},
    {u"Менеджер олена", u"Менеджер олена"},
    // ... and one blank inside the domain, which a monospace font's narrow letters leave room
    // for, where a mail domain's last name ends it; not a blank between words after an address.
    {u"accepted £880.69 from skowalski@examp le. org", u"accepted £880.69 from skowalski@example.org"},
    {u"write to support@ukr.net or visit shop. org", u"write to support@ukr.net or visit shop. org"},
    {u"a@host name. txt", u"a@host name. txt"},
    // ... and a dot read as a dash after a blank before a mail domain's last name.
    {u"657 | Lysenko41@up -pl | +48", u"657 | Lysenko41@up.pl | +48"},
    {u"657 | Lysenko41@up^-pl | +48", u"657 | Lysenko41@up.pl | +48"},
    {u"ask a@my-site.com or b@x -ray", u"ask a@my-site.com or b@x -ray"},
    // ... and digits in the last name, which has letters only, written as the letters they
    // resemble.
    {u"3,Sophie Novak, sophie-novak@wp.p1,+44", u"3,Sophie Novak, sophie-novak@wp.pl,+44"},
    {u"info@shop.c0m", u"info@shop.com"},
    {u"build@ci.10 and a@b.123", u"build@ci.10 and a@b.123"},
};

TEST(MisreadCorrection, RestoresWhatTheModelsMisreadAndLeavesTheRest)
{
    for (const Case& c : cases) {
        const QString read = QString::fromUtf16(c.read);
        SCOPED_TRACE(read.toStdString());
        const Reading reading = readAs(read);
        EXPECT_EQ(MisreadCorrection::corrected(reading.line, reading.signShaped).text.toStdString(),
            QString::fromUtf16(c.corrected).toStdString());
    }
}

// Dropping blanks moves the characters after them: each keeps its own box.
TEST(MisreadCorrection, EveryCharacterKeepsItsBox)
{
    const RecognizedLine read = readAs(QStringLiteral(u"to olena @ ukr . net 15 000_2")).line;
    const RecognizedLine corrected = MisreadCorrection::corrected(read);
    ASSERT_EQ(corrected.text, QStringLiteral(u"to olena@ukr.net 15 000₴"));
    ASSERT_EQ(corrected.glyphs.size(), read.glyphs.size());
    for (qsizetype i = 0; i < read.glyphs.size(); ++i) {
        const RecognizedGlyph& before = read.glyphs[i];
        const RecognizedGlyph& after = corrected.glyphs[i];
        EXPECT_EQ(after.box, before.box);
        if (read.text.mid(before.start, before.length) != QStringLiteral("2")) {
            EXPECT_EQ(corrected.text.mid(after.start, after.length), read.text.mid(before.start, before.length));
        }
    }
    const qsizetype at = corrected.text.indexOf(QStringLiteral("olena"));
    EXPECT_EQ(corrected.boundingBox(at, 13), read.boundingBox(read.text.indexOf(QStringLiteral("olena")), 17));
}

// A sign restored from fewer characters than it has takes the boxes of the ones read.
TEST(MisreadCorrection, ALongerSignTakesTheBoxesOfTheCharactersItReplaces)
{
    const RecognizedLine read = readAs(QStringLiteral(u"paid 118,46 rp today")).line;
    const RecognizedLine corrected = MisreadCorrection::corrected(read);
    ASSERT_EQ(corrected.text, QStringLiteral(u"paid 118,46 грн today"));
    EXPECT_EQ(corrected.boundingBox(corrected.text.indexOf(QStringLiteral(u"118,46 грн")), 10),
        read.boundingBox(read.text.indexOf(QStringLiteral("118,46 rp")), 9));
    EXPECT_EQ(corrected.boundingBox(corrected.text.indexOf(QStringLiteral("today")), 5),
        read.boundingBox(read.text.indexOf(QStringLiteral("today")), 5));
}

}
