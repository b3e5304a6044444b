#include "redact/reader/MisreadCorrection.h"

#include "redact/reader/BrokenAddress.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace MisreadCorrection {

namespace {

// Two glyphs this far apart, in parts of the digits' height, have a blank between them, written
// or not ("99902" for "9 990 ₴").
constexpr double blankGap = 0.45;

// The digits' height where the line has digits: blanks are told apart inside amounts, and
// small letters would set the bar too low.
double referenceHeight(const RecognizedLine& line)
{
    QList<double> heights, digitHeights;
    for (const RecognizedGlyph& glyph : line.glyphs) {
        heights << glyph.box.height();
        if (glyph.length == 1 && line.text[glyph.start].isDigit())
            digitHeights << glyph.box.height();
    }
    if (!digitHeights.isEmpty())
        heights = digitHeights;
    if (heights.isEmpty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

// The glyphs in reading order that stand a blank's width apart and have no blank between them
// in the text: the text offset of the second glyph of each pair.
QList<qsizetype> unwrittenBlanks(const RecognizedLine& line)
{
    QList<qsizetype> offsets;
    const double gap = blankGap * referenceHeight(line);
    for (qsizetype i = 1; i < line.glyphs.size(); ++i) {
        const RecognizedGlyph& before = line.glyphs[i - 1];
        const RecognizedGlyph& after = line.glyphs[i];
        if (after.start == before.start + before.length && after.box.left() - before.box.right() > gap)
            offsets << after.start;
    }
    return offsets;
}

// Blanks the reader wrote between glyphs that stand closer than a blank's width: their text
// offsets.
QList<qsizetype> narrowBlanks(const RecognizedLine& line)
{
    QList<qsizetype> offsets;
    const double gap = blankGap * referenceHeight(line);
    for (qsizetype i = 1; i < line.glyphs.size(); ++i) {
        const RecognizedGlyph& before = line.glyphs[i - 1];
        const RecognizedGlyph& after = line.glyphs[i];
        const qsizetype between = before.start + before.length;
        if (after.start == between + 1 && line.text[between] == QLatin1Char(' ') && after.box.left() - before.box.right() < gap)
            offsets << between;
    }
    return offsets;
}

// The line's text with a blank wherever the glyphs show one, and for each character of it the
// offset in the line's text it came from (-1 for a blank only the glyphs show).
struct SpacedText {
    QString text;
    QList<qsizetype> origin;

    static SpacedText of(const RecognizedLine& line)
    {
        const QList<qsizetype> blanks = unwrittenBlanks(line);
        SpacedText spaced;
        for (qsizetype i = 0; i < line.text.size(); ++i) {
            if (blanks.contains(i)) {
                spaced.text += QLatin1Char(' ');
                spaced.origin << -1;
            }
            spaced.text += line.text[i];
            spaced.origin << i;
        }
        return spaced;
    }
};

// What each character of the line's text becomes: itself, another character, a word, or
// nothing.
using Pieces = QStringList;

// Signs the models cannot write, by what they write in their place next to an amount. Each rule
// finds the misread characters as its group "sign"; the sign takes their place from the first on.
struct SignMisread {
    QRegularExpression pattern;
    QString sign;
};

// An amount: digits, in groups of three after the first or not, with two decimals or none.
#define AMOUNT u"\\d+(?:[ .,\u00a0\u202f]\\d{3})*(?:[.,]\\d\\d)?"
// Blanks and marks that group an amount's digits.
#define GROUP u"[ .,\u00a0\u202f]"
// An amount that shows it is one, with groups or decimals: digits alone may be a hexadecimal
// number or an identifier's ("904121e", "E12").
#define SHAPED_AMOUNT u"(?:\\d+(?:" GROUP "\\d{3})+(?:[.,]\\d\\d)?|\\d+[.,]\\d\\d)"
// A currency after an amount, as written or as the models misread it (the misread forms are
// restored below: until then they say as much as the signs).
#define CURRENCY_AFTER u"\\s?(?:грн|₴|\\$|€|£|USD|UAH|EUR|PLN|zł|(?:[rгt\\[][pр][hнnxuк]{0,2}|z[tl1ir]|p[i1]n)(?![\\p{L}]))"
// Not inside a number or a word (a git hash, an identifier: "c4f9a12"), nor after a sign that
// already says the currency.
#define STARTS_AMOUNT u"(?<![\\w.,])(?<![$€£₴єЄ] )(?<![$€£₴єЄ])"
// An amount's end: no more of a number, nor of a word ("e5a1b2c"), nor an exponent's digits.
#define ENDS_AMOUNT u"(?![\\w])(?![.,]\\d)(?!-[\\w])"
// Not the next group of a run of digit groups (a phone, a card number).
#define NOT_NEXT_GROUP u"(?<!\\d[ .,\u00a0\u202f])"
// An amount followed by its currency has no sign of its own before it.
#define NO_CURRENCY_AFTER u"(?!" CURRENCY_AFTER ")"

const QList<SignMisread>& signMisreads()
{
    const auto rule = [](const char16_t* pattern, const char16_t* sign) {
        return SignMisread{QRegularExpression(QString::fromUtf16(pattern),
                               QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption),
            QString::fromUtf16(sign)};
    };
    static const QList<SignMisread> table = {
        // "грн" read letter by letter as Latin letters of like shape, glued to the amount or not.
        rule(u"(?<=\\d) ?(?<sign>[rгt\\[][pр][hнnxuк]{1,2})(?![\\p{L}])", u"грн"),
        // ... or its first two letters only, the н lost.
        rule(u"(?<=\\d) ?(?<sign>[rг][pр])(?![\\p{L}])", u"грн"),
        // "zł" with the barred l read as t, l, 1, I or r.
        rule(u"(?<=\\d) ?(?<sign>z[tl1ir])(?![\\p{L}])", u"zł"),
        // "PLN" with the l read as i.
        rule(u"(?<=\\d) ?(?<sign>p[i1]n)(?![\\p{L}])", u"PLN"),
        // The dollar sign with a stray S before it.
        rule(u"(?<=\\d) ?(?<sign>S)\\$", u"$"),
        // The hryvnia sign after an amount as a mark of about its shape; not the first letter of a
        // hyphenated word ("4 E-mail"). An e, a letter of hexadecimal numbers, glued to digits
        // only where the amount shows it is one, or is too short for a hash of digits and an e
        // ("904121e") and is not the end of a name ("build-2e").
        rule(STARTS_AMOUNT AMOUNT " ?(?<sign>[@&=¢])" ENDS_AMOUNT NO_CURRENCY_AFTER, u"₴"),
        rule(STARTS_AMOUNT u"(?:" SHAPED_AMOUNT " ?|(?<!\\w-)\\d{1,5}|\\d+ )(?<sign>[еeєЄ])" ENDS_AMOUNT NO_CURRENCY_AFTER, u"₴"),
        // ... or as a 2: set apart after groups of three, or right after the two decimals; never
        // where it could be the amount's own last digit, nor before a percent sign.
        rule(STARTS_AMOUNT u"(?:\\d{1,3}(?:" GROUP "\\d{3})+ |\\d{1,3}(?:" GROUP "\\d{3})*[.,]\\d\\d ?)(?<sign>2)(?![\\p{L}\\d%])(?![.,]\\d)" NO_CURRENCY_AFTER, u"₴"),
        // The hryvnia sign before an amount that has no sign after it: the mark; or a 2 glued to a
        // first group that would then have four digits, or set apart before an amount with groups
        // or decimals.
        rule(STARTS_AMOUNT u"(?<sign>[@&=]) ?(?=" AMOUNT ENDS_AMOUNT "(?!" CURRENCY_AFTER "))", u"₴"),
        rule(STARTS_AMOUNT u"(?<sign>[еeєЄ]) ?(?=" SHAPED_AMOUNT ENDS_AMOUNT "(?!" CURRENCY_AFTER "))", u"₴"),
        rule(STARTS_AMOUNT NOT_NEXT_GROUP u"(?<sign>2)(?=\\d{3}" GROUP "\\d{3}(?!\\d)(?:" GROUP "\\d{3})*(?:[.,]\\d\\d)?(?!\\d)(?!" CURRENCY_AFTER "))", u"₴"),
        rule(STARTS_AMOUNT NOT_NEXT_GROUP u"(?<sign>2) (?=\\d{1,3}(?:(?:" GROUP "\\d{3})+(?:[.,]\\d\\d)?|[.,]\\d\\d)(?![\\d.,])(?!" CURRENCY_AFTER "))", u"₴"),
        // The euro sign as the Ukrainian Ye.
        rule(u"(?<=\\d) ?(?<sign>[Єє])(?![\\p{L}])", u"€"),
        rule(u"(?<![\\w.,])(?<sign>[Єє]) ?(?=\\d)", u"€"),
    };
    return table;
}

// Whether the amount in the text goes on after `at` with its currency, after a blank or not.
bool currencyAt(const QString& text, qsizetype at)
{
    static const QRegularExpression currency(QStringLiteral(CURRENCY_AFTER),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    return currency.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
}

// Whether the character at `at` ends an amount's two decimals, glued to them, with neither more
// of a number nor the amount's currency after it.
bool closesDecimals(const QString& text, qsizetype at)
{
    static const QRegularExpression decimals(QStringLiteral(STARTS_AMOUNT u"\\d+(?:" GROUP "\\d{3})*[.,]\\d\\d$"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression end(QStringLiteral(u"(?![\\p{L}\\d])(?![.,]\\d)"), QRegularExpression::UseUnicodePropertiesOption);
    return decimals.match(text.left(at)).hasMatch()
        && end.match(text, at + 1, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()
        && !currencyAt(text, at + 1);
}

// Whether a sign in place of the character at `at` would stand before an amount, glued or one
// blank away, that is no next group of a run of digit groups (a phone, a card number) and has no
// currency or percent sign of its own after it.
bool signBeforeAmount(const QString& text, qsizetype at)
{
    static const QRegularExpression before(QStringLiteral(NOT_NEXT_GROUP u"(?<![\\w.,]). ?" AMOUNT ENDS_AMOUNT u"(?!" CURRENCY_AFTER ")(?!\\s?%)"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    return before.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
}

// Whether a sign in place of the character at `at` would close an amount, glued or one blank
// after it, with neither more of a number, a letter, a percent sign nor a currency after it.
bool signAfterAmount(const QString& text, qsizetype at)
{
    static const QRegularExpression amount(QStringLiteral(STARTS_AMOUNT AMOUNT u" ?$"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression end(QStringLiteral(u"(?![\\p{L}\\d%])(?![.,]\\d)"), QRegularExpression::UseUnicodePropertiesOption);
    return amount.match(text.left(at)).hasMatch()
        && end.match(text, at + 1, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()
        && !currencyAt(text, at + 1);
}

// Whether the character at `at` stands between the plus or minus of an amount (not a hyphen
// after a digit) and the amount's digits, glued to them, and the amount has decimals.
bool opensSignedAmount(const QString& text, qsizetype at)
{
    static const QRegularExpression signedAmount(
        QStringLiteral(u"(?:(?<=[+\u2212])|(?<=(?<![\\d])-)).\\d{1,3}(?:" GROUP "\\d{3})*[.,]\\d\\d(?![\\d.,])"),
        QRegularExpression::UseUnicodePropertiesOption);
    return signedAmount.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
}

#undef AMOUNT
#undef GROUP
#undef SHAPED_AMOUNT
#undef CURRENCY_AFTER
#undef STARTS_AMOUNT
#undef ENDS_AMOUNT
#undef NOT_NEXT_GROUP
#undef NO_CURRENCY_AFTER

// Each misread character takes the sign's character in its place; the last takes the rest of
// the sign, where the models wrote fewer characters than it has.
void restoreSigns(const RecognizedLine& line, Pieces& pieces)
{
    const SpacedText spaced = SpacedText::of(line);
    for (const SignMisread& misread : signMisreads()) {
        auto matches = misread.pattern.globalMatch(spaced.text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const qsizetype start = match.capturedStart(u"sign");
            const qsizetype length = std::min(match.capturedLength(u"sign"), misread.sign.size());
            for (qsizetype i = 0; i < length; ++i) {
                if (const qsizetype at = spaced.origin[start + i]; at >= 0)
                    pieces[at] = i + 1 < length ? QString(misread.sign[i]) : misread.sign.mid(i);
            }
        }
    }
}

// Cyrillic letters that look like Latin ones: inside an e-mail address, the Latin one is meant.
QChar latinLookAlike(QChar letter)
{
    static const QHash<QChar, QChar> table = [] {
        const QString cyrillic = QStringLiteral(u"аеорсухіјѕкмтнвАВЕКМНОРСТХІЈЅ");
        const QString latin = QStringLiteral(u"aeopcyxijskmthbABEKMHOPCTXIJS");
        QHash<QChar, QChar> map;
        for (qsizetype i = 0; i < cyrillic.size(); ++i)
            map.insert(cyrillic[i], latin[i]);
        return map;
    }();
    return table.value(letter, letter);
}

// A top-level name is letters only: digits in it are letters of like shape.
QChar letterLookAlike(QChar character)
{
    if (character == QLatin1Char('1'))
        return QLatin1Char('l');
    if (character == QLatin1Char('0'))
        return QLatin1Char('o');
    return character;
}

// Inside every e-mail-shaped span: drops the blanks around "@" and "." and those between glyphs
// that stand too close for a blank, writes look-alike letters in Latin, and the digits of its
// last name in letters where that leaves letters only.
void mendEmails(const RecognizedLine& line, Pieces& pieces)
{
    // Blanks between close glyphs are taken out first so that the span's shape shows.
    QString tight;
    for (const QString& piece : pieces)
        tight += piece.front();
    for (const qsizetype at : narrowBlanks(line))
        tight[at] = QChar(0x2060); // a joiner the shape takes as part of a word
    // A monospace font sets each letter in a cell of its own, and the reader may take the room
    // between two narrow letters for a blank, in the domain too ("examp le. org"): one blank in
    // a domain's first name, where a mail domain's last name follows, is taken out.
    static const QRegularExpression splitDomain(QStringLiteral(u"@ ?[\\w\\-\u2060]+(?<blank> )[\\w\\-\u2060]+ ?\\. ?(?:")
            + mailTopLevelNames + QStringLiteral(u")(?![\\w.])"),
        QRegularExpression::UseUnicodePropertiesOption);
    for (auto split = splitDomain.globalMatch(tight); split.hasNext();)
        tight[split.next().capturedStart(u"blank")] = QChar(0x2060);
    // ... and may read the dot in its cell as a dash after a blank ("lysenko41@up -pl"): no
    // domain has a blank before a dash, and there it is the dot before the last name.
    static const QRegularExpression dashForDot(QStringLiteral(u"@ ?[\\w\\-\u2060]+[ \u2060](?<dash>-)(?:") + mailTopLevelNames
            + QStringLiteral(u")(?![\\w.])"),
        QRegularExpression::UseUnicodePropertiesOption);
    for (auto dash = dashForDot.globalMatch(tight); dash.hasNext();) {
        const qsizetype at = dash.next().capturedStart(u"dash");
        tight[at] = QLatin1Char('.');
        pieces[at] = QStringLiteral(".");
    }
    // A monospace font sets a dot in a full cell, and the reader takes the room after it for a
    // blank: in the name before "@" too.
    static const QRegularExpression shape(QStringLiteral(u"[\\w.%+\\-\u2060]+(?:\\. [\\w%+\\-\u2060]+)* ?@ ?[\\w\\-\u2060]+(?: ?\\. ?(?<last>[\\w\\-\u2060]+))+"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression lettersOnly(QStringLiteral(u"^(?=.*\\p{L})[\\p{L}10]+$"), QRegularExpression::UseUnicodePropertiesOption);
    auto matches = shape.globalMatch(tight);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Where the digits are read as letters: from the last name's start, or nowhere.
        const qsizetype lettersFrom = lettersOnly.match(match.captured(u"last")).hasMatch() ? match.capturedStart(u"last") : match.capturedEnd();
        for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i) {
            if (tight[i] == QLatin1Char(' ') || tight[i] == QChar(0x2060)) {
                pieces[i].clear();
                continue;
            }
            for (QChar& character : pieces[i])
                character = i >= lettersFrom ? letterLookAlike(latinLookAlike(character)) : latinLookAlike(character);
        }
    }
}

// The line with each character replaced by its piece, each glyph keeping its box.
RecognizedLine assembled(const RecognizedLine& line, const Pieces& pieces)
{
    QList<qsizetype> newIndex(pieces.size() + 1);
    RecognizedLine result;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        newIndex[i] = result.text.size();
        result.text += pieces[i];
    }
    newIndex[pieces.size()] = result.text.size();
    for (const RecognizedGlyph& glyph : line.glyphs) {
        const qsizetype start = newIndex[glyph.start];
        result.glyphs << RecognizedGlyph{start, newIndex[glyph.start + glyph.length] - start, glyph.box};
    }
    return result;
}

// The hryvnia sign wherever a glyph built like it is read as the digit it most resembles, as
// the models have no such sign: a 2 before or after an amount, or an 8 glued to an amount's
// decimals or between its plus or minus and its digits (an 8 is built like the sign more often
// than a 2 is, so only where the amount shows it); never inside a phone or card number, before a
// percent sign, nor beside the amount's own currency.
QString withSignsSeen(const RecognizedLine& line, const QList<bool>& signShaped)
{
    QString text = line.text;
    for (qsizetype i = 0; i < std::min(line.glyphs.size(), signShaped.size()); ++i) {
        const RecognizedGlyph& glyph = line.glyphs[i];
        if (!signShaped[i] || glyph.length != 1)
            continue;
        const qsizetype at = glyph.start;
        const bool sign = text[at] == QLatin1Char('2') ? signBeforeAmount(text, at) || signAfterAmount(text, at)
                                                       : text[at] == QLatin1Char('8') && (closesDecimals(text, at) || opensSignedAmount(text, at));
        if (sign)
            text[at] = QChar(0x20b4);
    }
    return text;
}

}

RecognizedLine corrected(const RecognizedLine& read, const QList<bool>& signShaped)
{
    RecognizedLine line = read;
    line.text = withSignsSeen(read, signShaped);
    Pieces pieces;
    for (const QChar character : line.text)
        pieces << QString(character);
    restoreSigns(line, pieces);
    mendEmails(line, pieces);
    return assembled(line, pieces);
}

}
