#include "redact/TextBoxDetector.h"

#include "io/Resolution.h"
#include "redact/TextBoxesFromMap.h"

#include <opencv2/dnn.hpp>

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace {

// At 0.7 of the point scale the close rows of small text (11-point spreadsheet cells) still stay
// apart, for half the work of full size; below it they start to run together. Large text is
// found at this scale as well, so one pass serves every screen.
constexpr double detectionScale = 0.7;
// The model's input sides are multiples of 32.
constexpr int sideStep = 32;
// A net is kept for each input size it has run at: one net run at several sizes gave empty
// maps. With one scale, a size stands for one screen geometry (1× and 2× alike); two cover the
// screens of most sessions; each kept net holds 120-150 MB of buffers at 1440 × 900.
constexpr std::size_t keptSizes = 2;

int unitOf(const QImage& image)
{
    return std::max(1, qRound(Resolution::unitOf(Resolution::dotsPerInch(image.dotsPerMeterX()))));
}

int inputSide(int pixels, int unit, double scale)
{
    return std::max(sideStep, qRound(pixels * scale / unit / sideStep) * sideStep);
}

// The image on white (as a viewer shows transparency), at the model's size, as the normalised
// planes the model was trained on.
cv::Mat inputBlob(const QImage& image, QSize size)
{
    QImage opaque(size, QImage::Format_RGB888);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(), size), image);
    }
    const float mean[3] = {0.485f, 0.456f, 0.406f};
    const float deviation[3] = {0.229f, 0.224f, 0.225f};
    const int planes[] = {1, 3, size.height(), size.width()};
    cv::Mat blob(4, planes, CV_32F);
    auto* values = blob.ptr<float>();
    const qsizetype planeSize = qsizetype(size.width()) * size.height();
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = opaque.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            for (int c = 0; c < 3; ++c)
                values[c * planeSize + qsizetype(y) * size.width() + x] = (row[3 * x + c] / 255.0f - mean[c]) / deviation[c];
        }
    }
    return blob;
}

}

struct TextBoxDetector::Nets {
    struct Sized {
        std::mutex running;
        cv::dnn::Net net;
    };
    std::vector<uchar> model;
    std::mutex mutex;
    std::map<std::pair<int, int>, std::shared_ptr<Sized>> bySize;
    std::vector<std::pair<int, int>> recent; // the sizes by last use, the latest last

    std::shared_ptr<Sized> forSize(QSize size)
    {
        const std::pair key(size.width(), size.height());
        const std::lock_guard lock(mutex);
        std::erase(recent, key);
        recent.push_back(key);
        auto& sized = bySize[key];
        if (!sized) {
            sized = std::make_shared<Sized>();
            sized->net = cv::dnn::readNetFromONNX(model);
        }
        if (recent.size() > keptSizes) {
            bySize.erase(recent.front());
            recent.erase(recent.begin());
        }
        return sized;
    }
};

TextBoxDetector::TextBoxDetector(const QString& modelPath)
{
    QFile file(modelPath);
    if (modelPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    auto loaded = std::make_unique<Nets>();
    loaded->model.assign(bytes.begin(), bytes.end());
    try {
        // A file that is not the model fails here, once, rather than at every detection.
        if (cv::dnn::readNetFromONNX(loaded->model).empty())
            return;
    } catch (const cv::Exception&) {
        return;
    }
    m_nets = std::move(loaded);
}

TextBoxDetector::~TextBoxDetector() = default;

bool TextBoxDetector::isReady() const
{
    return m_nets != nullptr;
}

QList<QRect> TextBoxDetector::detect(const QImage& image) const
{
    if (!m_nets || image.isNull())
        return {};
    const int unit = unitOf(image);
    const QSize size(inputSide(image.width(), unit, detectionScale), inputSide(image.height(), unit, detectionScale));
    cv::Mat map;
    try {
        const auto sized = m_nets->forSize(size);
        const std::lock_guard lock(sized->running);
        sized->net.setInput(inputBlob(image, size));
        // The output lives in the net's own buffers, which the next caller overwrites.
        map = sized->net.forward().clone();
    } catch (const cv::Exception&) {
        return {};
    }
    if (map.dims != 4 || map.size[2] != size.height() || map.size[3] != size.width())
        return {};
    const double scaleX = double(image.width()) / size.width();
    const double scaleY = double(image.height()) / size.height();
    QList<QRect> boxes;
    for (const QRectF& box : textBoxesFromMap(map.ptr<float>(), size)) {
        const QRectF inImage(box.x() * scaleX, box.y() * scaleY, box.width() * scaleX, box.height() * scaleY);
        const QRect pixels = inImage.toAlignedRect() & image.rect();
        if (!pixels.isEmpty())
            boxes << pixels;
    }
    return boxes;
}
