/*
 * Reads a whole page in one pass on a borrowed engine; a null image, a missing engine and a failed
 * recognition all give an empty list.
 */
#include "redact/reader/TesseractRecognizer.h"

#include "redact/reader/TesseractEngines.h"
#include "redact/reader/TesseractPage.h"

#include <tesseract/baseapi.h>

TesseractRecognizer::TesseractRecognizer(QByteArray languages)
    : m_languages(std::move(languages))
{
}

QList<RecognizedLine> TesseractRecognizer::recognize(const QImage& image, double unit) const
{
    if (image.isNull())
        return {};
    // Held until the lines are collected, since its destructor clears the engine and returns it to
    // the pool.
    const TesseractEngines::Lease engine = TesseractEngines::lease(m_languages);
    if (!engine)
        return {};
    const TesseractPage page = TesseractPage::of(image, unit);
    page.setOn(*engine.get());
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    if (engine->Recognize(nullptr) != 0)
        return {};
    return recognizedLines(*engine.get());
}
