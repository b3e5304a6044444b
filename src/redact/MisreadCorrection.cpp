#include "redact/MisreadCorrection.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace MisreadCorrection {

namespace {

// A word of the line: a run of characters between blanks, also cut where the glyphs stand a
// blank's width apart though the reader wrote none ("15 0002" for "15 000 ₴").
struct Word {
    qsizetype start = 0;
    qsizetype length = 0;
};

// Two glyphs this far apart, in parts of the line's glyph height, have a blank between them.
constexpr double blankGap = 0.45;

// The digits' height where the line has digits: blanks are told apart inside amounts, and
// small letters would set the bar too low.
double medianGlyphHeight(const RecognizedLine& line)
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

QList<Word> wordsOf(const RecognizedLine& line)
{
    // The text offsets where a wide gap between two glyphs cuts a word.
    QList<qsizetype> cuts;
    const double gap = blankGap * medianGlyphHeight(line);
    for (qsizetype i = 1; i < line.glyphs.size(); ++i) {
        const RecognizedGlyph& before = line.glyphs[i - 1];
        const RecognizedGlyph& after = line.glyphs[i];
        if (after.start == before.start + before.length && after.box.left() - before.box.right() > gap)
            cuts << after.start;
    }
    QList<Word> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= line.text.size(); ++i) {
        const bool blank = i == line.text.size() || line.text[i].isSpace();
        if (start >= 0 && (blank || cuts.contains(i))) {
            words << Word{start, i - start};
            start = -1;
        }
        if (!blank && start < 0)
            start = i;
    }
    return words;
}

// Signs the models cannot write, by what they write in their place. Each was seen in place of
// the sign next to an amount; none of them is taken for a sign anywhere else.
struct SignMisread {
    QRegularExpression read;
    QString sign;
    bool beforeNumber; // the sign may stand before the amount as well as after it
};

const QList<SignMisread>& signMisreads()
{
    static const QList<SignMisread> table = {
        // The hryvnia sign: a lone mark of about its shape; or a lone 2, but only after the
        // amount, since before it a 2 is the amount's own first group ("2 150 грн").
        {QRegularExpression(QStringLiteral(u"^[@&=еeєЄ]$")), QStringLiteral(u"₴"), true},
        {QRegularExpression(QStringLiteral(u"^2$")), QStringLiteral(u"₴"), false},
        // "грн" read letter by letter as the Latin letters of like shape.
        {QRegularExpression(QStringLiteral(u"^[rг][pр][HhnNxuкkн]\\.?$")), QStringLiteral(u"грн"), false},
        // "zł": the barred l as t, l, 1 or I; z as 2.
        {QRegularExpression(QStringLiteral(u"^[z2][tl1I]$")), QStringLiteral(u"zł"), false},
        // The euro sign as the Ukrainian Ye, the pound sign as E.
        {QRegularExpression(QStringLiteral(u"^[ЄєЕ]$")), QStringLiteral(u"€"), true},
    };
    return table;
}

// An amount's digits: digits with the dots and commas that group and split them.
bool isAmountPart(QStringView word)
{
    static const QRegularExpression amount(QStringLiteral(u"^\\d[\\d.,]*$"));
    return amount.match(word.toString()).hasMatch();
}

void restoreSigns(const RecognizedLine& line, QString& text)
{
    const QList<Word> words = wordsOf(line);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word& word = words[i];
        const QStringView read = QStringView(line.text).mid(word.start, word.length);
        const bool afterAmount = i > 0 && isAmountPart(QStringView(line.text).mid(words[i - 1].start, words[i - 1].length));
        const bool beforeAmount = i + 1 < words.size() && isAmountPart(QStringView(line.text).mid(words[i + 1].start, words[i + 1].length));
        for (const SignMisread& misread : signMisreads()) {
            if ((afterAmount || (misread.beforeNumber && beforeAmount)) && misread.read.match(read.toString()).hasMatch()) {
                // The sign takes the place of the misread characters from the first on; a
                // shorter sign leaves the rest of them as they were read.
                text.replace(word.start, std::min(word.length, misread.sign.size()), misread.sign.left(word.length));
                break;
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

// Text shaped like an e-mail address, blanks the reader put around "@" and "." included.
const QRegularExpression& emailShape()
{
    static const QRegularExpression shape(QStringLiteral(u"[\\w.%+\\-]+ ?@ ?[\\w\\-]+(?: ?\\. ?[\\w\\-]+)+"),
        QRegularExpression::UseUnicodePropertiesOption);
    return shape;
}

// Marks the blanks around "@" and "." of every e-mail-shaped span for dropping and writes its
// look-alike letters in Latin.
void mendEmails(QString& text, QList<bool>& dropped)
{
    auto matches = emailShape().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i) {
            if (text[i] == QLatin1Char(' '))
                dropped[i] = true;
            else
                text[i] = latinLookAlike(text[i]);
        }
    }
}

// The line with `text` (as long as the line's own) less the characters marked dropped, each
// glyph keeping its box.
RecognizedLine withoutDropped(const RecognizedLine& line, const QString& text, const QList<bool>& dropped)
{
    QList<qsizetype> newIndex(text.size() + 1);
    RecognizedLine result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        newIndex[i] = result.text.size();
        if (!dropped[i])
            result.text += text[i];
    }
    newIndex[text.size()] = result.text.size();
    for (const RecognizedGlyph& glyph : line.glyphs) {
        const qsizetype start = newIndex[glyph.start];
        result.glyphs << RecognizedGlyph{start, newIndex[glyph.start + glyph.length] - start, glyph.box};
    }
    return result;
}

}

RecognizedLine corrected(const RecognizedLine& line)
{
    QString text = line.text;
    restoreSigns(line, text);
    QList<bool> dropped(text.size(), false);
    mendEmails(text, dropped);
    return withoutDropped(line, text, dropped);
}

}
