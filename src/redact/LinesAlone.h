#pragma once

#include "redact/LineCuts.h"
#include "redact/TextRecognizer.h"

#include <QByteArray>

struct TesseractPage;

// Reads each line alone from its cut (see LineCuts.h) on up to `workers` threads, each line
// begun in the language the line before handed on, as a reading of the whole page does; the
// cuts of one row make one line.
QList<RecognizedLine> readLinesAlone(const TesseractPage& page, const QList<LineCut>& cuts, const QByteArray& languages, bool keepEngines, int workers);
