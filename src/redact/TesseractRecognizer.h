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
        // Above 1: after a layout pass, that many workers share the page as `split` says.
        int workers = 1;
        enum class Split {
            // Each text block read alone. A block read alone is thresholded and laid out alone
            // and reads worse than the whole page.
            Blocks,
            // Each line read alone from the very rectangle the whole page's reading cuts for
            // it, runs of lines on each worker, each line begun in the language the line before
            // handed on, as the whole page's reading does.
            Lines,
            // The text blocks dealt out by area; each worker reads the whole page with the
            // other workers' blocks painted over. Its blocks keep their neighbours' thresholds
            // and layout, nearly: what is painted over still changes a reading here and there.
            MaskedBlocks,
        };
        Split split = Split::Blocks;
        // Read a 2× image's text at 1× and scale the boxes back.
        bool readAtPointScale = false;
        bool keepEngines = true;
    };

    TesseractRecognizer();
    explicit TesseractRecognizer(Options options);
    using Split = Options::Split;

    QList<RecognizedLine> recognize(const QImage& image) const override;

private:
    Options options;
};
