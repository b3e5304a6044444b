#pragma once

// Why the text of an image could not be read. A reading that could not run finds nothing, and
// the user must hear that it did not run rather than that nothing sensitive was there.
enum class ReadingFailure {
    notInstalled, // the reader program is missing or cannot start
    noLanguages,  // Tesseract's language data cannot be loaded
    stopped,      // the reader ended (crashed, was killed) before it answered
    tooSlow,      // the reader gave no answer in the time allowed and was stopped
};
