#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tesseract {
class TessBaseAPI;
}

// Where a full reading of a page cuts the image of each line it hands to its line recogniser,
// so that a line read alone from that rectangle sees the very same pixels.
struct LineCut {
    QRect rect; // in the pixels of the page set on the engine
    qsizetype row = 0; // cuts of one text line share their row, numbered in reading order
};

// Lays out the page of `pageSize` set on `engine` (with its page segmentation mode) and returns the cuts in
// reading order. Boxes that are not a line of text (taller than three rows) are left out: the
// full reading squeezes them into one line and reads noise from them.
QList<LineCut> lineCuts(tesseract::TessBaseAPI& engine, QSize pageSize);
