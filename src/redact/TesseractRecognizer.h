#pragma once

#include "redact/TextRecognizer.h"

#include <QByteArray>

// Text recognition with Tesseract's LSTM models, each call on an engine of its own from a
// process-wide pool, so calls may run on several threads at once.
class TesseractRecognizer final : public TextRecognizer {
public:
    // The defaults read what the tesseract command reads; the other settings are the speed
    // levers measured against them (bench/auto_redact.cpp), none of which keeps all of it.
    struct Options {
        QByteArray languages = "ukr+rus+eng";
        // Above 1: after a layout pass, that many workers read the text blocks apart. A block
        // read alone is thresholded and laid out alone and reads worse than the whole page.
        int workers = 1;
        // Read a 2× image's text at 1× and scale the boxes back.
        bool readAtPointScale = false;
        bool keepEngines = true;
    };

    TesseractRecognizer();
    explicit TesseractRecognizer(Options options);

    QList<RecognizedLine> recognize(const QImage& image) const override;

private:
    Options options;
};
