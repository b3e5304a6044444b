#pragma once

#include "annotate/Annotation.h"
#include "annotate/Mosaic.h"

#include <QImage>
#include <QList>
#include <optional>

class QPainter;

// Turns a screenshot and its annotations into pixels; the same drawing serves the screen and
// the exported file.
namespace Renderer {

// What blurred regions are made of, once per image: squares of `block` pixels on a grid tied to
// the image's bottom-left corner (see Mosaic).
Mosaic pixelate(const QImage& image, double block);

// Draws base, then `items` in order, into `painter`, whose user space the caller has set to
// the base image's pixel space (origin top-left, y down).
void draw(QPainter& painter, const QImage& base, const Mosaic& pixelated,
          const QList<Annotation>& items, double unit);

// Draws only `items`, over what `painter` already shows of the base (a cached picture of it,
// say); blurred regions are drawn from `pixelated`.
void drawAnnotations(QPainter& painter, const Mosaic& pixelated, const QList<Annotation>& items, double unit);

// The composition at the base image's pixel size, carrying 72 × unit dpi; none when no bitmap
// could be made. (`export` itself is a C++ keyword.)
std::optional<QImage> exportImage(const QImage& base, const Mosaic& pixelated,
                                  const QList<Annotation>& items, double unit);

}
