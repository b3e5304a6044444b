#include "redact/MisreadCorrection.h"

#include <gtest/gtest.h>

namespace {

// Lays out a reading as the reader returns it: each character one glyph of height 20 on a pitch
// of 12 (glyphs 10 wide, so neighbours stand 2 apart). In `layout`, ' ' is a written blank with
// a blank's width, '^' a written blank between glyphs that stand close, '_' a blank's width the
// reader wrote nothing for, '¤' a 2 the picture shows built like the hryvnia sign.
struct Reading {
    RecognizedLine line;
    QList<bool> signShaped;
};

Reading readAs(const QString& layout)
{
    Reading reading;
    RecognizedLine& line = reading.line;
    double x = 0;
    for (const QChar c : layout) {
        if (c == QLatin1Char('_')) {
            x += 12;
            continue;
        }
        if (c == QLatin1Char('^')) {
            line.text += QLatin1Char(' ');
            continue;
        }
        if (c != QLatin1Char(' ')) {
            line.glyphs << RecognizedGlyph{line.text.size(), 1, QRectF(x, 0, 10, 20)};
            reading.signShaped << (c == QChar(u'¤'));
        }
        line.text += c == QChar(u'¤') ? QChar(u'2') : c;
        x += 12;
    }
    return reading;
}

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
    // Currency words and signs read as letters of like shape.
    {u"7 850 rpH", u"7 850 грн"},
    {u"162 068,12 rpH, баланс", u"162 068,12 грн, баланс"},
    {u"9937TpH", u"9937грн"},
    {u"98 [PH", u"98 грн"},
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

}
