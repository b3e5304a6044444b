#pragma once

#include "redact/AutoRedact.h"

#include <QList>
#include <QRectF>
#include <QString>

// A line of text as drawn: its true text and, for each UTF-16 unit, the ink box of the
// character it belongs to (empty for blanks), in image pixels.
struct TruthLine {
    QString text;
    QRectF box;
    QList<QRectF> characterBoxes;
};

// A span of a line's true text and the union of its characters' ink boxes, in image pixels.
struct TruthSpan {
    QRectF box;
    QString text;
    bool operator==(const TruthSpan&) const = default;
};

// Where a line's true text holds items and decoys, as ranges of UTF-16 units.
struct TruthRanges {
    QList<AutoRedact::TextRange> items;
    QList<AutoRedact::TextRange> decoys;
};

// The spans the product's own patterns match on `text`, and the decoys, every other word with a digit.
TruthRanges truthRanges(const QString& text);

// `text` with every item and decoy replaced by as many blanks: rendered beside the text itself,
// the pixels that differ are their ink.
QString blankedText(const QString& text);

// The ground truth of a screen: its lines, the items the product's own patterns match on each
// line's true text, and the decoys, every other word holding a digit (dates, times, versions,
// short numbers).
struct Truth {
    QList<TruthLine> lines;
    QList<TruthSpan> items;
    QList<TruthSpan> decoys;

    // Adds a line: its true text and each UTF-16 unit's box in image pixels (empty for blanks).
    void add(const QString& text, const QList<QRectF>& boxes);

    // Writes STEM.items.tsv, STEM.decoys.tsv and STEM.lines.tsv; false when one cannot be written.
    bool write(const QString& stem) const;
};
