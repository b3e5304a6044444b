#pragma once

#include "redact/TextRecognizer.h"

#include <QList>

// A detected line may run across the cells of a table; read as one line, a pattern would take
// in the next cell (an amount followed by the date beside it). The line is cut wherever its
// characters stand a column's gap apart, and each piece is a line of its own.
QList<RecognizedLine> splitAtColumnGaps(const RecognizedLine& line);
