#include "redact/LinesAlone.h"

#include "redact/ParallelTasks.h"
#include "redact/TesseractEngines.h"
#include "redact/TesseractPage.h"

#include <tesseract/baseapi.h>

#include <QByteArrayList>
#include <algorithm>
#include <optional>

namespace {

// A full reading tries each line first in the language the line before handed on; when that
// reading is not good enough, in the main (first) language, then in the others in their order,
// keeping the better words of each. A language that wins more words than it leaves to the ones
// tried before it is handed on to the next line.
class LanguageChain {
public:
    explicit LanguageChain(const QByteArray& languages)
        : languages(languages.split('+'))
    {
    }

    const QByteArray& first() const { return languages.first(); }

    // The languages in the order a line beginning with `language` tries them, as one engine's
    // list: the engine tries its first language, then the rest in order.
    QByteArray order(const QByteArray& language) const
    {
        QByteArrayList order = {language};
        for (const QByteArray& other : languages) {
            if (other != language)
                order << other;
        }
        return order.join('+');
    }

    // The language handed on by a line begun in `language` whose words came out in
    // `wordLanguages`. Only the words left standing are known, not what each language won when
    // it was tried, so a language's final words stand for its win: that agrees with a full
    // reading on all but a line or two of a dense page.
    QByteArray next(const QByteArray& language, const QByteArrayList& wordLanguages) const
    {
        QByteArray handedOn = language;
        qsizetype earlier = 0;
        for (const QByteArray& tried : order(language).split('+')) {
            const qsizetype won = wordLanguages.count(tried);
            if (won > earlier)
                handedOn = tried;
            earlier += won;
        }
        return handedOn;
    }

private:
    QByteArrayList languages;
};

// One line read alone, begun in `language`, and the language it hands to the next line.
struct LineReading {
    QByteArray language;
    QByteArray nextLanguage;
    QList<RecognizedLine> lines;
};

LineReading readLine(const LanguageChain& chain, bool keepEngines, const TesseractPage& page, const QRect& cut, const QByteArray& language)
{
    LineReading reading{language, language, {}};
    const TesseractEngines::Lease engine = TesseractEngines::lease({chain.order(language), keepEngines});
    if (!engine)
        return reading;
    page.setOn(*engine.get(), cut);
    engine->SetPageSegMode(tesseract::PSM_RAW_LINE);
    if (engine->Recognize(nullptr) != 0)
        return reading;
    reading.lines = recognizedLines(*engine.get(), page.scale, cut.topLeft());
    reading.nextLanguage = chain.next(language, wordLanguages(*engine.get()));
    return reading;
}

// The cuts of one text line make one recognised line, as in a full reading.
QList<RecognizedLine> linesByRow(const QList<LineCut>& cuts, const QList<LineReading>& readings)
{
    QList<RecognizedLine> lines;
    std::optional<qsizetype> lastRow;
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        for (const RecognizedLine& read : readings[i].lines) {
            if (lastRow != cuts[i].row || lines.isEmpty()) {
                lines << read;
                lastRow = cuts[i].row;
                continue;
            }
            RecognizedLine& line = lines.last();
            line.text += QLatin1Char(' ');
            for (RecognizedGlyph glyph : read.glyphs) {
                glyph.start += line.text.size();
                line.glyphs << glyph;
            }
            line.text += read.text;
        }
    }
    return lines;
}

// Consecutive cuts, about the same total width each (a line's reading time grows with its
// width), several for each worker so that one slow run does not hold the others up.
QList<std::pair<qsizetype, qsizetype>> runsOf(const QList<LineCut>& cuts, int workers)
{
    constexpr int runsPerWorker = 4;
    qint64 total = 0;
    for (const LineCut& cut : cuts)
        total += cut.rect.width();
    const qsizetype count = std::clamp<qsizetype>(workers * runsPerWorker, 1, std::max<qsizetype>(1, cuts.size()));
    QList<std::pair<qsizetype, qsizetype>> runs;
    qsizetype begin = 0;
    qint64 width = 0;
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        width += cuts[i].rect.width();
        if (width * count >= total * (runs.size() + 1) || i + 1 == cuts.size()) {
            runs << std::pair{begin, i + 1};
            begin = i + 1;
        }
    }
    return runs;
}

}

// Runs of lines go to the workers. A run after the first cannot know the language its first
// line would begin in; it guesses the main one, and afterwards every line begun in another
// language than the line before it handed on is read again, so that the chain runs unbroken
// from the first line to the last.
QList<RecognizedLine> readLinesAlone(const TesseractPage& page, const QList<LineCut>& cuts, const QByteArray& languages, bool keepEngines, int workers)
{
    const LanguageChain chain(languages);
    QList<LineReading> readings(cuts.size());
    const auto runs = runsOf(cuts, workers);
    runInParallel(workers, runs.size(), [&](qsizetype run) {
        QByteArray language = chain.first();
        for (qsizetype i = runs[run].first; i < runs[run].second; ++i) {
            readings[i] = readLine(chain, keepEngines, page, cuts[i].rect, language);
            language = readings[i].nextLanguage;
        }
    });
    QByteArray language = chain.first();
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        if (readings[i].language != language)
            readings[i] = readLine(chain, keepEngines, page, cuts[i].rect, language);
        language = readings[i].nextLanguage;
    }
    return linesByRow(cuts, readings);
}
