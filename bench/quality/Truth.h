#pragma once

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
