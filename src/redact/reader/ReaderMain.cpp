// The reader program: reads the text of the images the program sends on its standard input, a
// socket, one after the other, and answers each with the lines read (see redact/ReadingWire.h).
// It ends when the program closes the socket.
#include "redact/ReadingWire.h"
#include "redact/reader/TesseractEngines.h"
#include "redact/reader/TesseractRecognizer.h"
#include "redact/reader/TextBoxDetector.h"
#include "redact/reader/TextBoxRecognizer.h"
#include "redact/reader/TextModelFile.h"

#include <unistd.h>

namespace {

// Larger than a request for any screen (a 16K square); a count past it is a broken frame.
constexpr qsizetype largestRequest = qsizetype(1) << 30;

}

int main()
{
    // Lines found by the detector and read one by one when its model is installed; else the
    // whole page read at once, which finds less.
    const TextBoxDetector detector(TextModelFile::path());
    const TextBoxRecognizer boxes(detector);
    const TesseractRecognizer wholePage;
    const TextRecognizer& recognizer = detector.isReady() ? static_cast<const TextRecognizer&>(boxes) : wholePage;
    const QByteArray languages = detector.isReady() ? boxes.languages() : wholePage.languages();
    while (const std::optional<QByteArray> request = ReadingWire::receive(STDIN_FILENO, std::nullopt, largestRequest)) {
        ReadingWire::Answer answer = ReadingFailure::stopped;
        if (const std::optional<ReadingWire::Page> page = ReadingWire::pageOf(*request)) {
            // Engines that cannot load read nothing: that is a failure, not a screen without text.
            if (TesseractEngines::lease(languages))
                answer = recognizer.recognize(page->image, page->unit);
            else
                answer = ReadingFailure::noLanguages;
        }
        if (!ReadingWire::send(STDIN_FILENO, ReadingWire::answerMessage(answer)))
            break;
    }
    return 0;
}
