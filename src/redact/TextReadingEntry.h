#pragma once

class TextRecognizer;

// The one function the text-reading module exports: the recognizer auto-blur reads with, made
// on the first call and kept for the rest of the run.
namespace TextReadingEntry {

using Function = const TextRecognizer* (*)();
constexpr const char* name = "tavelin_text_recognizer";

}
