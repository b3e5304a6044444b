#pragma once

#include "redact/TextRecognizer.h"

// Gives the same lines for every image, so the matching, margins and merge can be checked with
// exact boxes.
class FixedRecognizer final : public TextRecognizer {
public:
    explicit FixedRecognizer(QList<RecognizedLine> lines)
        : lines(std::move(lines))
    {
    }

    QList<RecognizedLine> recognize(const QImage&, double) const override { return lines; }

    // A line whose characters share `box` in equal slices, left to right.
    static RecognizedLine line(const QString& text, const QRectF& box)
    {
        RecognizedLine result{text, {}};
        const double width = box.width() / text.size();
        for (qsizetype i = 0; i < text.size(); ++i)
            result.glyphs << RecognizedGlyph{i, 1, QRectF(box.x() + i * width, box.y(), width, box.height())};
        return result;
    }

private:
    QList<RecognizedLine> lines;
};
