#pragma once

#include "redact/TextRecognizer.h"

// Undoes the misreads the recognition models are known to make on sensitive text, keeping every
// character's box with its character.
namespace MisreadCorrection {

RecognizedLine corrected(const RecognizedLine& line);

}
