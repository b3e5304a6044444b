#pragma once

#include "redact/TextRecognizer.h"

#include <QByteArray>

class TextBoxDetector;

// Finds the text lines with a learned detector, then reads each line's box alone as one line on
// kept Tesseract engines, one per core, and corrects the misreads the models are known to
// make. A line is one detected box; a character's box is clipped to its line's box.
class TextBoxRecognizer final : public TextRecognizer {
public:
    // The languages in the order Tesseract tries them on each word. English alone: what the
    // patterns look for is Latin letters, digits and signs, and the one Cyrillic word among
    // them, "грн", comes back from the Latin letters it is read as; the Cyrillic model behind
    // English took about a third more time on the dense screens of bench/data.
    static constexpr const char* defaultLanguages = "eng";
    // A line English was unsure of is read again with these, and takes the words they read in
    // Cyrillic letters (see CyrillicWords). English first, so that the words it is sure of are
    // read as the first reading reads them; Ukrainian for the others.
    static constexpr const char* cyrillicLanguages = "eng+ukr";

    // `detector` must outlive the recogniser.
    explicit TextBoxRecognizer(const TextBoxDetector& detector, QByteArray languages = defaultLanguages);

    QList<RecognizedLine> recognize(const QImage& image, double unit) const override;

    const QByteArray& languages() const { return m_languages; }

private:
    const TextBoxDetector& m_detector;
    QByteArray m_languages;
};
