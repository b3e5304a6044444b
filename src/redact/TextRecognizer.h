#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// One recognised character (or ligature) of a line: where it sits in the line's text, in
// UTF-16 code units, and its box in image pixels (top-left origin).
struct RecognizedGlyph {
    qsizetype start = 0;
    qsizetype length = 0;
    QRectF box;

    bool operator==(const RecognizedGlyph&) const = default;
};

// One recognised line of text with the boxes of its characters; the blanks between words are
// text without a glyph.
struct RecognizedLine {
    QString text;
    QList<RecognizedGlyph> glyphs;

    // The union of the boxes of the characters in [start, start + length), or none when the
    // range cuts a character in two or covers no character.
    std::optional<QRectF> boundingBox(qsizetype start, qsizetype length) const;

    bool operator==(const RecognizedLine&) const = default;
};

// Reads the lines of text in an image. Implementations are safe to use from several threads at
// once.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // `unit`: the image's pixels per point of the screen it shows, as its loader found it.
    virtual QList<RecognizedLine> recognize(const QImage& image, double unit) const = 0;
};
