#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>

// Finds the boxes of the text lines in an image with a learned detector (a DB text-detection
// model run through OpenCV DNN). Safe to use from several threads at once.
class TextBoxDetector {
public:
    // Reads the model at `modelPath`; a missing or unreadable model leaves the detector not
    // ready.
    explicit TextBoxDetector(const QString& modelPath);
    ~TextBoxDetector();

    bool isReady() const;

    // The boxes of the text lines of `image`, at `unit` pixels per point, in its pixels, inside
    // the image.
    QList<QRect> detect(const QImage& image, double unit) const;

private:
    struct Nets;
    std::unique_ptr<Nets> m_nets;
};
