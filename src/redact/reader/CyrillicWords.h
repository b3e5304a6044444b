#pragma once

#include "redact/TextRecognizer.h"

namespace tesseract {
class TessBaseAPI;
}

// A model that does not know Cyrillic still writes a word for it, in the letters it knows, and
// is unsure of it: English reads "пишіть на" as "Nuwitb Ha", and glues it to the e-mail
// address after it. Such a line is read again by models that know Cyrillic, and its Cyrillic
// words are taken from there.
namespace CyrillicWords {

// Whether the last reading on `engine` has a word of letters it was unsure of.
bool unsureOfAWord(tesseract::TessBaseAPI& engine);

// The line as `first` read it, with each word of letters `second` read with Cyrillic ones in
// place of the letters `first` read there (the characters whose boxes' centres it covers), set
// apart by a blank. Where `first` has Cyrillic letters there, or digits for the most part, it
// keeps them; its numbers and signs stay as it read and corrected them.
RecognizedLine withCyrillicWords(const RecognizedLine& first, const RecognizedLine& second);

}
