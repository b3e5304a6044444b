#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <variant>

// One finished mark on an image. All geometry, widths and text sizes are in pixels of the base
// image, origin at its top-left corner, y downward.
struct Annotation {
    struct Arrow {
        QPointF from;
        QPointF to;
        QColor color;
        double width = 0;
        bool operator==(const Arrow&) const = default;
    };
    struct Rect {
        QRectF rect;
        QColor color;
        double width = 0;
        bool operator==(const Rect&) const = default;
    };
    struct Text {
        QString string;
        QPointF at; // top-left corner of the text's line box
        QColor color;
        double size = 0;
        bool operator==(const Text&) const = default;
    };
    struct Highlight {
        QRectF rect;
        QColor color;
        bool operator==(const Highlight&) const = default;
    };
    struct Blur {
        QRectF rect;
        bool operator==(const Blur&) const = default;
    };

    std::variant<Arrow, Rect, Text, Highlight, Blur> shape;

    // Whether a just-finished mark is worth keeping.
    bool isMeaningful() const;
    bool operator==(const Annotation&) const = default;
};
