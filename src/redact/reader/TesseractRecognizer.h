#pragma once

#include "redact/TextRecognizer.h"

#include <QByteArray>

// Text recognition with Tesseract's LSTM models: the whole page in one reading, on an engine of
// its own from a process-wide pool, so calls may run on several threads at once.
class TesseractRecognizer final : public TextRecognizer {
public:
    // `languages` in Tesseract's form, most likely first; those not installed are left out.
    explicit TesseractRecognizer(QByteArray languages = "ukr+rus+eng");

    QList<RecognizedLine> recognize(const QImage& image, double unit) const override;

    const QByteArray& languages() const { return m_languages; }

private:
    QByteArray m_languages;
};
