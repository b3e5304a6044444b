#include "redact/reader/TextBoxRecognizer.h"

#include "system/ParallelTasks.h"
#include "redact/AutoRedact.h"
#include "redact/reader/BrokenAddress.h"
#include "redact/reader/ColumnGaps.h"
#include "redact/reader/CyrillicWords.h"
#include "redact/reader/InkBounds.h"
#include "redact/reader/LineImage.h"
#include "redact/reader/MisreadCorrection.h"
#include "redact/reader/SignShape.h"
#include "redact/reader/TesseractEngines.h"
#include "redact/reader/TesseractPage.h"
#include "redact/reader/TextBand.h"
#include "redact/reader/TextBoxDetector.h"

#include <tesseract/baseapi.h>

#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The reader's scale of resolution is of no use on a line cut out and enlarged; a fixed value
// keeps it from guessing.
constexpr int lineDpi = 144;
// How far a detected box is widened at each end, in parts of its height, where it cut a digit.
constexpr double endRoom = 0.4;
// A digit this close to the box's end, in parts of its height, may have been cut by it.
constexpr double cutReach = 0.5;
// Each thread that reads lines holds engines of its own, loaded when a reading first needs them,
// and the reader ends when unused, so most readings load them: on 15 cores the first reading of
// a dense screen took 2.8 s of processor time and 880 MiB with a thread per core, 1.5 s and
// 590 MiB with six, for a third more wall time (0.24 s against 0.18 s).
constexpr int readingThreads = 6;

// Transparent parts shown on white, as a viewer would, then grey.
QImage greyOf(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque.convertToFormat(QImage::Format_Grayscale8);
}

// The detector's boxes stop short of the first and last characters of a line often enough to
// cut them in two (the last digit of a card number stayed sharp): each box widened at both
// ends, short of halfway to the next box beside it on its row, and kept inside `bounds`.
QList<QRect> widenedAtTheEnds(const QList<QRect>& boxes, const QRect& bounds)
{
    QList<QRect> widened;
    for (const QRect& box : boxes) {
        int left = box.left() - qRound(endRoom * box.height());
        int right = box.right() + qRound(endRoom * box.height());
        for (const QRect& other : boxes) {
            const bool sameRow = other.top() < box.bottom() && box.top() < other.bottom();
            if (other == box || !sameRow)
                continue;
            if (other.right() < box.left())
                left = std::max(left, (other.right() + box.left() + 1) / 2);
            else if (other.left() > box.right())
                right = std::min(right, (box.right() + other.left() - 1) / 2);
        }
        widened << (QRect(QPoint(left, box.top()), QPoint(right, box.bottom())) & bounds);
    }
    return widened;
}

// The reader's box of a character, `read` in `line`, cut to the rows of `ink` and taken to the
// image's pixels; kept inside the line's `box`, as the reader's boxes may stray past it into
// the enlarged margin.
QRectF inImage(const LineImage& line, const QRect& ink, const QRectF& read, const QRect& box)
{
    const QRectF inLine = ink.isEmpty() ? read : QRectF(read.left(), ink.top(), read.width(), ink.height());
    const double scale = 1.0 / line.upscale;
    return QRectF((inLine.x() + line.origin.x()) * scale, (inLine.y() + line.origin.y()) * scale, inLine.width() * scale, inLine.height() * scale)
        & QRectF(box);
}

// The line in `box` read at `enlarge` times the enlargement its height calls for, its known
// misreads corrected.
std::optional<RecognizedLine> readLine(tesseract::TessBaseAPI& engine, const QImage& grey, const QRect& box, int enlarge)
{
    const LineImage line = LineImage::of(grey, box, enlarge);
    engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    // The line is already dark on light: reading it inverted as well would only cost time.
    engine.SetVariable("tessedit_do_invert", "0");
    engine.SetImage(line.pixels.constBits(), line.pixels.width(), line.pixels.height(), 1, int(line.pixels.bytesPerLine()));
    engine.SetSourceResolution(lineDpi);
    if (engine.Recognize(nullptr) != 0)
        return std::nullopt;
    RecognizedLine read;
    QList<bool> signShaped;
    QList<QRectF> inkBoxes;
    for (const RecognizedLine& part : recognizedLines(engine)) {
        if (!read.text.isEmpty())
            read.text += QLatin1Char(' ');
        for (RecognizedGlyph glyph : part.glyphs) {
            // The reader's box of a character may take in the room above and below the line:
            // the box is its ink, top to bottom, smoothed edges and all; the corrections
            // measure blanks by it. The blur's margins go by the character's height, and would
            // reach into the next row where that ink is the faint remains of the next row's
            // characters: the blur takes the ink with the smoothed edges one image pixel wide
            // around it.
            const QRect readBox = glyph.box.toAlignedRect();
            const QRectF faint = inImage(line, inkBounds(line.pixels, readBox, faintInkLevel), glyph.box, box);
            const QRectF own = inImage(line, glyphInk(line.pixels, readBox, int(std::ceil(line.upscale))), glyph.box, box);
            glyph.box = faint;
            glyph.start += read.text.size();
            if (glyph.box.isEmpty())
                continue;
            read.glyphs << glyph;
            inkBoxes << own;
            signShaped << SignShape::looksLikeHryvnia(line.pixels, readBox);
        }
        read.text += part.text;
    }
    if (read.glyphs.isEmpty())
        return std::nullopt;
    keepToTextBand(read);
    RecognizedLine corrected = MisreadCorrection::corrected(read, signShaped);
    keepToInk(corrected, inkBoxes);
    return corrected;
}

// The line in `box`, its known misreads corrected.
// Where a line read in its box has a sensitive number at the box's edge, which may have cut
// more of it off: at its start, its end, or neither.
enum class CutEnd { none, start, end };

CutEnd cutNumber(const RecognizedLine& line, const QRect& box)
{
    const double reach = cutReach * box.height();
    const RecognizedGlyph& first = line.glyphs.first();
    const RecognizedGlyph& last = line.glyphs.last();
    const bool cutFirst = line.text.at(first.start).isDigit() && first.box.left() - box.left() < reach;
    const bool cutLast = line.text.at(last.start).isDigit() && box.right() + 1 - last.box.right() < reach;
    const QList<AutoRedact::TextRange> ranges = AutoRedact::sensitiveRanges(line.text);
    const auto reaches = [&](bool atStart) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const AutoRedact::TextRange& range) {
            return atStart ? range.start <= first.start : range.start + range.length >= last.start + last.length;
        });
    };
    if (cutLast && reaches(false))
        return CutEnd::end;
    if (cutFirst && reaches(true))
        return CutEnd::start;
    return CutEnd::none;
}

// Whether `wider`, the line read again in a wider box, has the number cut at `end` of `line`
// with more of its digits, glued to it: not a neighbour's digits after a blank.
bool readsMoreOfTheNumber(const RecognizedLine& line, const RecognizedLine& wider, CutEnd end)
{
    const QStringList narrowWords = line.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList widerWords = wider.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (narrowWords.isEmpty() || widerWords.isEmpty())
        return false;
    const QString cut = end == CutEnd::end ? narrowWords.last() : narrowWords.first();
    const QString whole = end == CutEnd::end ? widerWords.last() : widerWords.first();
    const QString more = end == CutEnd::end ? whole.mid(cut.size()) : whole.chopped(cut.size());
    const bool sameDigits = end == CutEnd::end ? whole.startsWith(cut) : whole.endsWith(cut);
    return sameDigits && !more.isEmpty() && std::all_of(more.begin(), more.end(), [](QChar c) { return c.isDigit(); });
}

// Whether `wider` has ink beyond `box` at its `end`, as the reader would see it: where it has
// only background there, reading it again cannot find more of the number.
bool inkBeyond(const QImage& grey, const QRect& box, const QRect& wider, CutEnd end)
{
    const QRect added = end == CutEnd::end ? QRect(QPoint(box.right() + 1, wider.top()), wider.bottomRight())
                                           : QRect(wider.topLeft(), QPoint(box.left() - 1, wider.bottom()));
    if (added.isEmpty())
        return false;
    const LineImage line = LineImage::of(grey, wider, 1);
    const QRectF inLine(QPointF(added.topLeft()) * line.upscale - line.origin, QSizeF(added.size()) * line.upscale);
    return !inkBounds(line.pixels, inLine.toAlignedRect(), faintInkLevel).isEmpty();
}

// The line in `box`, its known misreads corrected; read again in `wider` (the box widened at
// its ends) where it may have cut a sensitive number and the widening adds ink, and taken from
// there when that reads more of the number's digits; where `engine` was unsure of a word of
// letters, the reading taken is read again by models that know Cyrillic, and takes the words
// they read in it.
std::optional<RecognizedLine> readBox(tesseract::TessBaseAPI& engine, const QImage& grey, const QRect& box, const QRect& wider)
{
    std::optional<RecognizedLine> line = readLine(engine, grey, box, 1);
    const bool unsure = line && CyrillicWords::unsureOfAWord(engine);
    QRect readIn = box;
    int enlarge = 1;
    if (line && brokenAddress(line->text)) {
        if (std::optional<RecognizedLine> enlarged = readLine(engine, grey, box, 2); enlarged && !brokenAddress(enlarged->text)) {
            line = enlarged;
            enlarge = 2;
        }
    }
    const CutEnd end = line && wider != box ? cutNumber(*line, box) : CutEnd::none;
    if (end != CutEnd::none && inkBeyond(grey, box, wider, end)) {
        if (std::optional<RecognizedLine> widened = readLine(engine, grey, wider, 1); widened && readsMoreOfTheNumber(*line, *widened, end)) {
            line = widened;
            readIn = wider;
            enlarge = 1;
        }
    }
    if (unsure) {
        const TesseractEngines::Lease cyrillic = TesseractEngines::lease(TextBoxRecognizer::cyrillicLanguages);
        if (const std::optional<RecognizedLine> second = cyrillic ? readLine(*cyrillic.get(), grey, readIn, enlarge) : std::nullopt)
            line = CyrillicWords::withCyrillicWords(*line, *second);
    }
    return line;
}

}

TextBoxRecognizer::TextBoxRecognizer(const TextBoxDetector& detector, QByteArray languages)
    : m_detector(detector)
    , m_languages(std::move(languages))
{
}

QList<RecognizedLine> TextBoxRecognizer::recognize(const QImage& image, double unit) const
{
    if (image.isNull())
        return {};
    QList<QRect> boxes = m_detector.detect(image, unit);
    // The longest first, so that the workers end at about the same time.
    std::stable_sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) { return a.width() * a.height() > b.width() * b.height(); });
    const QList<QRect> wider = widenedAtTheEnds(boxes, image.rect());
    const QImage grey = greyOf(image);
    QList<std::optional<RecognizedLine>> read(boxes.size());
    runInParallel(std::min(readingThreads, QThread::idealThreadCount()), boxes.size(), [&](qsizetype i) {
        const TesseractEngines::Lease engine = TesseractEngines::lease(m_languages);
        if (engine)
            read[i] = readBox(*engine.get(), grey, boxes[i], wider[i]);
    });
    QList<RecognizedLine> readLines;
    for (const std::optional<RecognizedLine>& line : read) {
        if (line)
            readLines << *line;
    }
    QList<RecognizedLine> lines;
    for (const RecognizedLine& line : joinedOnTheirRows(readLines)) {
        for (RecognizedLine& piece : splitAtColumnGaps(line)) {
            keepFeetOnTheLine(piece);
            lines << piece;
        }
    }
    return lines;
}
