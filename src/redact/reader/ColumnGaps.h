#pragma once

#include "redact/TextRecognizer.h"

#include <QList>

// A detected line may run across the cells of a table; read as one line, a pattern would take
// in the next cell (an amount followed by the date beside it). The line is cut wherever its
// characters stand a column's gap apart, and each piece is a line of its own.
QList<RecognizedLine> splitAtColumnGaps(const RecognizedLine& line);

// The detector may cut one run of text in two at a blank ("+380 50 822 70" and "35"), and a
// pattern then sees neither whole: lines read in separate boxes that stand side by side on one
// row, a blank's width apart, are joined into one, a blank between them. The lines may come
// in any order; they are returned in the order of their left edges.
QList<RecognizedLine> joinedOnTheirRows(const QList<RecognizedLine>& lines);
