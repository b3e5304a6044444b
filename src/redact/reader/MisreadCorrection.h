#pragma once

#include "redact/TextRecognizer.h"

// Undoes the misreads the recognition models are known to make on sensitive text, keeping every
// character's box with its character.
namespace MisreadCorrection {

// `signShaped` tells, glyph by glyph, which glyphs the picture shows built like the hryvnia
// sign (see SignShape); it may be empty.
RecognizedLine corrected(const RecognizedLine& line, const QList<bool>& signShaped = {});

}
