#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <functional>

// Finds sensitive text (e-mails, 3-3-4 ids, phones, amounts, long numbers) and returns the
// padded, merged image regions to blur, in image pixels with a top-left origin.
namespace AutoRedact {

// Synchronous and slow (text recognition); never on the main thread of a live interface.
QList<QRectF> detect(const QImage& image);

// Runs detect in the background; `completion` is called once, on the main thread, after this
// function has returned.
void detectAsync(const QImage& image, std::function<void(QList<QRectF>)> completion);

}
