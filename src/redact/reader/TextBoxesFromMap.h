#pragma once

#include <QList>
#include <QRectF>
#include <QSize>

// The boxes of text lines in a text detector's probability map (one value from 0 to 1 per map
// pixel, rows top to bottom), in map pixels. The detector marks a shrunken core of each line:
// each connected region above the threshold, if the detector is sure enough of it on average,
// grows back by the distance the model was trained to shrink lines by.
QList<QRectF> textBoxesFromMap(const float* probabilities, QSize size);
