#pragma once

#include "redact/TextRecognizer.h"

// Lays out a reading as the reader returns it: each character one glyph of height 20 on a pitch
// of 12 (glyphs 10 wide, so neighbours stand 2 apart). In `layout`, ' ' is a written blank with
// a blank's width, '^' a written blank between glyphs that stand close, '_' a blank's width the
// reader wrote nothing for, '¤' a 2 and '⁸' an 8 the picture shows built like the hryvnia sign.
struct Reading {
    RecognizedLine line;
    QList<bool> signShaped;
};

inline Reading readAs(const QString& layout)
{
    Reading reading;
    RecognizedLine& line = reading.line;
    double x = 0;
    for (const QChar c : layout) {
        if (c == QLatin1Char('_')) {
            x += 12;
            continue;
        }
        if (c == QLatin1Char('^')) {
            line.text += QLatin1Char(' ');
            continue;
        }
        if (c != QLatin1Char(' ')) {
            line.glyphs << RecognizedGlyph{line.text.size(), 1, QRectF(x, 0, 10, 20)};
            reading.signShaped << (c == QChar(u'¤') || c == QChar(u'⁸'));
        }
        line.text += c == QChar(u'¤') ? QChar(u'2') : c == QChar(u'⁸') ? QChar(u'8') : c;
        x += 12;
    }
    return reading;
}

