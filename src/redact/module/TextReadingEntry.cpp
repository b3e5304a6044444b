#include "redact/TextReadingEntry.h"

#include "redact/TesseractRecognizer.h"
#include "redact/TextBoxDetector.h"
#include "redact/TextBoxRecognizer.h"
#include "redact/TextModelFile.h"

// Lines found by the detector and read one by one when its model is installed; else the whole
// page read at once, which finds less.
extern "C" __attribute__((visibility("default"))) const TextRecognizer* tavelin_text_recognizer()
{
    static const TextBoxDetector detector(TextModelFile::path());
    static const TextBoxRecognizer boxes(detector);
    static const TesseractRecognizer wholePage;
    if (detector.isReady())
        return &boxes;
    return &wholePage;
}
