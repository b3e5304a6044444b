/*
 * Turns drawn lines into ground truth and writes it as tab-separated files. `Truth::add` keeps a
 * line with its character boxes, asks `truthRanges` which parts of the text are items or decoys,
 * and gives each part the union of its characters' boxes. `blankedText` uses the same ranges, so
 * what it blanks agrees with what is recorded. Text ranges and box lists share one index, the
 * UTF-16 unit, and callers of `add` must pass one box per unit.
 */
#include "quality/Truth.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>

namespace {

QRectF unionOf(const QList<QRectF>& boxes, qsizetype start, qsizetype length)
{
    // Stays null when no character in the range has ink, which `add` uses to drop blank lines and
    // items.
    QRectF box;
    for (qsizetype i = start; i < start + length; ++i) {
        if (!boxes[i].isEmpty())
            box = box.isNull() ? boxes[i] : box.united(boxes[i]);
    }
    return box;
}

QString number(double value)
{
    return QString::number(value, 'f', 2);
}

QString boxText(const QRectF& box, QChar separator)
{
    return number(box.x()) + separator + number(box.y()) + separator + number(box.width()) + separator + number(box.height());
}

bool writeSpans(const QString& path, const QList<TruthSpan>& spans)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&file);
    for (const TruthSpan& span : spans)
        out << boxText(span.box, u'\t') << '\t' << span.text << '\n';
    return true;
}

bool writeLines(const QString& path, const QList<TruthLine>& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    for (const TruthLine& line : lines) {
        QStringList boxes;
        for (const QRectF& box : line.characterBoxes)
            boxes << (box.isNull() ? QStringLiteral("-") : boxText(box, u','));
        out << boxText(line.box, u'\t') << '\t' << line.text << '\t' << boxes.join(u' ') << '\n';
    }
    return true;
}

}

TruthRanges truthRanges(const QString& text)
{
    TruthRanges ranges;
    ranges.items = AutoRedact::sensitiveRanges(text);
    for (qsizetype start = 0; start < text.size();) {
        if (text[start].isSpace()) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        // An elided word is a cut piece of something else, neither item nor decoy.
        const bool hasDigit = std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }) && !word.contains(u'…');
        // Both ranges are half-open: a word at 5–12 overlaps an item at 3–8, since 5 < 8 and 3 <
        // 12, and so is no decoy, even though part of it lies outside the item.
        const bool inItem = std::any_of(ranges.items.begin(), ranges.items.end(),
            [&](const AutoRedact::TextRange& r) { return start < r.start + r.length && r.start < end; });
        if (hasDigit && !inItem)
            ranges.decoys << AutoRedact::TextRange{start, end - start};
        start = end;
    }
    return ranges;
}

QString blankedText(const QString& text)
{
    const TruthRanges ranges = truthRanges(text);
    QString blanked = text;
    for (const QList<AutoRedact::TextRange>& list : {ranges.items, ranges.decoys}) {
        for (const AutoRedact::TextRange& range : list)
            blanked.replace(range.start, range.length, QString(range.length, u' '));
    }
    return blanked;
}

void Truth::add(const QString& text, const QList<QRectF>& boxes)
{
    const QRectF lineBox = unionOf(boxes, 0, boxes.size());
    if (lineBox.isNull())
        return;
    lines << TruthLine{text, lineBox, boxes};

    const TruthRanges ranges = truthRanges(text);
    for (const AutoRedact::TextRange& range : ranges.items) {
        // Equality covers box and text, so the same text drawn elsewhere is an item of its own.
        const TruthSpan item{unionOf(boxes, range.start, range.length), text.mid(range.start, range.length)};
        // A span two patterns match is one item.
        if (!item.box.isNull() && !items.contains(item))
            items << item;
    }
    // Every other word with a digit in it must stay sharp.
    for (const AutoRedact::TextRange& range : ranges.decoys)
        decoys << TruthSpan{unionOf(boxes, range.start, range.length), text.mid(range.start, range.length)};
}

bool Truth::write(const QString& stem) const
{
    // Stops at the first file that fails; those written before it remain.
    return writeSpans(stem + ".items.tsv", items) && writeSpans(stem + ".decoys.tsv", decoys) && writeLines(stem + ".lines.tsv", lines);
}
