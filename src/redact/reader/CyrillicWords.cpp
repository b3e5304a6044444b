#include "redact/reader/CyrillicWords.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace CyrillicWords {

namespace {

// Under this confidence (0 to 100) a word is one the model could not make out.
constexpr float unsure = 50;

qsizetype letterCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// A word as a model writes one it does not know: letters, and digits for letters of like shape
// ("Ao6poro" for "Доброго"), three letters at least and letters for at least half of it; the
// punctuation at its ends aside. An address, a path or a name with marks in it read unsurely
// says nothing of its script.
bool wordOfLetters(const QString& word)
{
    QStringView core(word);
    while (!core.isEmpty() && core.front().isPunct())
        core = core.sliced(1);
    while (!core.isEmpty() && core.back().isPunct())
        core.chop(1);
    const qsizetype letters = letterCount(core);
    const bool lettersAndDigits = std::all_of(core.begin(), core.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return lettersAndDigits && letters >= 3 && 2 * letters >= core.size();
}

struct Word {
    qsizetype start = 0;
    qsizetype end = 0;
};

QList<Word> wordsOf(const QString& text)
{
    QList<Word> words;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        Word word{i, i};
        while (word.end < text.size() && !text[word.end].isSpace())
            ++word.end;
        words << word;
        i = word.end;
    }
    return words;
}

bool isCyrillicLetter(QChar c)
{
    return c.isLetter() && c.script() == QChar::Script_Cyrillic;
}

// A Cyrillic letter in it, two letters at least, and letters for at least half of it: a sign
// or a number the Cyrillic models read with a letter in it ("₴" as "г", "₴820,37" as
// "е820,37", "№" as "Ме") is the first reading's to say.
bool cyrillicWord(QStringView word)
{
    const qsizetype letters = letterCount(word);
    return std::any_of(word.begin(), word.end(), isCyrillicLetter) && letters >= 2 && 2 * letters >= word.size();
}

// A glyph of one of the two readings.
struct Placed {
    const RecognizedLine* line;
    RecognizedGlyph glyph;
};

// Two glyphs this far apart, in parts of the line's middle glyph height, have a blank between
// them.
constexpr double blankGap = 0.45;

double middleHeight(const RecognizedLine& line)
{
    QList<double> heights;
    for (const RecognizedGlyph& glyph : line.glyphs)
        heights << glyph.box.height();
    if (heights.isEmpty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

// What stands between two glyphs next to each other: within one reading what it wrote between
// them (a blank, a character it gave no box), or a blank where it wrote none but the glyphs
// stand more than `unwrittenBlank` apart; a blank where one reading gives way to the other.
QString between(const Placed& before, const Placed& after, double unwrittenBlank)
{
    const qsizetype gapStart = before.glyph.start + before.glyph.length;
    if (before.line != after.line || after.glyph.start < gapStart)
        return QStringLiteral(" ");
    const QString written = before.line->text.mid(gapStart, after.glyph.start - gapStart);
    return written.isEmpty() && after.glyph.box.left() - before.glyph.box.right() > unwrittenBlank ? QStringLiteral(" ") : written;
}

}

bool unsureOfAWord(tesseract::TessBaseAPI& engine)
{
    const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it)
        return false;
    do {
        if (it->Empty(tesseract::RIL_WORD))
            continue;
        const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_WORD));
        if (it->Confidence(tesseract::RIL_WORD) < unsure && wordOfLetters(QString::fromUtf8(utf8.get())))
            return true;
    } while (it->Next(tesseract::RIL_WORD));
    return false;
}

RecognizedLine withCyrillicWords(const RecognizedLine& first, const RecognizedLine& second)
{
    const auto within = [](const RecognizedGlyph& glyph, const QRectF& span) {
        return span.left() <= glyph.box.center().x() && glyph.box.center().x() <= span.right();
    };
    // Where the first reading has Cyrillic letters already, it read them, or its corrections
    // wrote them from their known misreads ("грн" from "rpH", which the second read "гри");
    // where it read digits for the most part, they are digits ("74" of a phone read "та").
    const auto firstKeeps = [&](const QRectF& span) {
        QString read;
        for (const RecognizedGlyph& glyph : first.glyphs) {
            if (within(glyph, span))
                read += first.text.mid(glyph.start, glyph.length);
        }
        return std::any_of(read.begin(), read.end(), isCyrillicLetter) || 2 * letterCount(read) < read.size();
    };
    QList<Placed> placed;
    QList<QRectF> spans;
    for (const Word& word : wordsOf(second.text)) {
        if (!cyrillicWord(QStringView(second.text).sliced(word.start, word.end - word.start)))
            continue;
        QList<Placed> glyphs;
        QRectF span;
        for (const RecognizedGlyph& glyph : second.glyphs) {
            if (glyph.start >= word.start && glyph.start < word.end) {
                span |= glyph.box;
                glyphs << Placed{&second, glyph};
            }
        }
        if (span.isEmpty() || firstKeeps(span))
            continue;
        placed << glyphs;
        spans << span;
    }
    if (spans.isEmpty())
        return first;
    for (const RecognizedGlyph& glyph : first.glyphs) {
        if (std::none_of(spans.begin(), spans.end(), [&](const QRectF& span) { return within(glyph, span); }))
            placed << Placed{&first, glyph};
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.glyph.box.center().x() < b.glyph.box.center().x(); });
    // The second reading glues Cyrillic words to an address at times as well ("поштаjan@ukr.net"):
    // they are set apart where the picture shows a blank. The first reading's blanks are its own.
    const double secondBlank = blankGap * middleHeight(second);
    RecognizedLine merged;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        if (i > 0)
            merged.text += between(placed[i - 1], placed[i], placed[i - 1].line == &second ? secondBlank : std::numeric_limits<double>::infinity());
        const Placed& here = placed[i];
        merged.glyphs << RecognizedGlyph{merged.text.size(), here.glyph.length, here.glyph.box};
        merged.text += here.line->text.mid(here.glyph.start, here.glyph.length);
    }
    return merged;
}

}
