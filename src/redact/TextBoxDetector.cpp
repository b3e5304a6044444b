#include "redact/TextBoxDetector.h"

#include "io/Resolution.h"
#include "redact/TextBoxesFromMap.h"
#include "redact/TextNetModule.h"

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

void* load(const QByteArray& model)
{
    return TextNetModule::functions().load(reinterpret_cast<const unsigned char*>(model.constData()), std::size_t(model.size()));
}

int unitOf(const QImage& image)
{
    return std::max(1, qRound(Resolution::unitOf(Resolution::dotsPerInch(image.dotsPerMeterX()))));
}

int inputSide(int pixels, int unit, double scale)
{
    return std::max(sideStep, qRound(pixels * scale / unit / sideStep) * sideStep);
}

// The image on white (as a viewer shows transparency), at the model's size, as the normalised
// planes the model was trained on, written over `planes`.
void writeInputPlanes(const QImage& image, QSize size, std::vector<float>& planes)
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
    const qsizetype planeSize = qsizetype(size.width()) * size.height();
    planes.resize(3 * std::size_t(planeSize));
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = opaque.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            for (int c = 0; c < 3; ++c)
                planes[c * planeSize + qsizetype(y) * size.width() + x] = (row[3 * x + c] / 255.0f - mean[c]) / deviation[c];
        }
    }
}

}

struct TextBoxDetector::Nets {
    struct Sized {
        explicit Sized(void* loaded) : net(loaded) { }
        ~Sized() { TextNetModule::functions().free(net); }
        std::mutex running;
        void* const net;
        // Kept with the net, which runs at one size: fresh buffers of these sizes cost a page
        // fault every few kilobytes, some tens of milliseconds on every detection.
        std::vector<float> planes;
        std::vector<float> map;
    };
    QByteArray model;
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
            void* net = load(model);
            if (!net) {
                bySize.erase(key);
                std::erase(recent, key);
                return nullptr;
            }
            sized = std::make_shared<Sized>(net);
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
    if (modelPath.isEmpty() || !TextNetModule::functions().load || !file.open(QIODevice::ReadOnly))
        return;
    auto loaded = std::make_unique<Nets>();
    loaded->model = file.readAll();
    // A file that is not the model fails here, once, rather than at every detection.
    void* trial = load(loaded->model);
    if (!trial)
        return;
    TextNetModule::functions().free(trial);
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
    const auto sized = m_nets->forSize(size);
    if (!sized)
        return {};
    const double scaleX = double(image.width()) / size.width();
    const double scaleY = double(image.height()) / size.height();
    QList<QRect> boxes;
    // One detection at a time at each size: the net and its kept buffers serve them all.
    const std::lock_guard lock(sized->running);
    writeInputPlanes(image, size, sized->planes);
    sized->map.resize(std::size_t(size.width()) * std::size_t(size.height()));
    if (!TextNetModule::functions().run(sized->net, sized->planes.data(), size.width(), size.height(), sized->map.data()))
        return {};
    for (const QRectF& box : textBoxesFromMap(sized->map.data(), size)) {
        const QRectF inImage(box.x() * scaleX, box.y() * scaleY, box.width() * scaleX, box.height() * scaleY);
        const QRect pixels = inImage.toAlignedRect() & image.rect();
        if (!pixels.isEmpty())
            boxes << pixels;
    }
    return boxes;
}
