#pragma once

#include "redact/TextRecognizer.h"

#include <QByteArray>

// Text recognition with Tesseract's LSTM models. After one layout pass the text blocks are read
// in parallel, each worker with its own engine from a process-wide pool.
class TesseractRecognizer final : public TextRecognizer {
public:
    struct Options {
        QByteArray languages = "ukr+rus+eng";
        int workers = 0; // 0: one per core; 1: the whole page in one pass, no layout pass first
        bool readAtPointScale = true; // read a 2× image's text at 1× and scale the boxes back
        bool keepEngines = true;
    };

    TesseractRecognizer();
    explicit TesseractRecognizer(Options options);

    QList<RecognizedLine> recognize(const QImage& image) const override;

private:
    Options options;
};
