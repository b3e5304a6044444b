#pragma once

#include "redact/TextRecognizer.h"

// A detected box may take in the edges of the rows above and below, and the reader then joins
// them to some characters, which come back taller than they are; their blur would reach into
// the next row and be merged with its blur. Every character of `line` is kept to the band the
// line's characters share, with room above and below for signs and descenders that reach past
// it. The misread corrections measure blanks by these heights.
void keepToTextBand(RecognizedLine& line);

// Then, for the blur, only the characters that reach under the line (descenders, "@",
// brackets, commas) keep that room below it; every other character ends at the line's foot.
void keepFeetOnTheLine(RecognizedLine& line);

// Each character of `line` cut to the rows of the ink boxes (`inkBoxes`, of the characters as
// read before the corrections joined or replaced some) whose middles lie within its width.
void keepToInk(RecognizedLine& line, const QList<QRectF>& inkBoxes);
