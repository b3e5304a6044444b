#pragma once

class TextRecognizer;

// The text-reading module (see redact/TextReadingEntry.h), loaded on the first auto-blur.
namespace TextReadingModule {

// The recognizer auto-blur reads with; null when the module is missing or broken.
const TextRecognizer* recognizer();

}
