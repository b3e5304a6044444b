#include "redact/reader/TextBoxDetector.h"

#include "redact/reader/TextBoxesFromMap.h"
#include "redact/reader/TextNet.h"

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
// OpenCV 4.6's DNN overflows an index and crashes on inputs of some four million pixels (2048 ×
// 2048, or 2688 × 1504 for a 4K screen at 100 %); 1792 × 1792 runs. Larger inputs are read in
// tiles of this side, all of one size so that one net serves them; each tile reaches
// `tileOverlap` past the part of the map it gives, since the model sees too little around a
// tile's edges to mark them as it marks the middle.
constexpr int tileSide = 1792;
constexpr int tileOverlap = 96;
// A net is kept for each input size it has run at: one net run at several sizes gave empty
// maps. With one scale, a size stands for one screen geometry (1× and 2× alike); two cover the
// screens of most sessions; each kept net holds 120-150 MB of buffers at 1440 × 900.
constexpr std::size_t keptSizes = 2;

int inputSide(int pixels, double unit, double scale)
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

// Where the tiles of one axis of `length` input pixels start, and which part of the map each
// gives: [from, to) of the whole axis, meeting end to end.
struct TileSpan {
    int start;
    int from;
    int to;
};
QList<TileSpan> tileSpans(int length)
{
    if (length <= tileSide)
        return {{0, 0, length}};
    const int step = tileSide - 2 * tileOverlap;
    QList<TileSpan> spans;
    for (int start = 0;; start += step) {
        // The last tile ends with the axis, reaching further back over the one before.
        const int clamped = std::min(start, length - tileSide);
        const int from = spans.isEmpty() ? 0 : spans.last().to;
        const bool last = clamped + tileSide >= length;
        spans << TileSpan{clamped, from, last ? length : clamped + tileSide - tileOverlap};
        if (last)
            return spans;
    }
}

// Copies the window of `planes` (three planes of `whole`) at `at`, `size` large, into `tile`.
void copyWindow(const std::vector<float>& planes, QSize whole, QPoint at, QSize size, std::vector<float>& tile)
{
    const std::size_t wholePlane = std::size_t(whole.width()) * std::size_t(whole.height());
    const std::size_t tilePlane = std::size_t(size.width()) * std::size_t(size.height());
    tile.resize(3 * tilePlane);
    for (std::size_t c = 0; c < 3; ++c) {
        for (int y = 0; y < size.height(); ++y) {
            const float* from = planes.data() + c * wholePlane + std::size_t(at.y() + y) * std::size_t(whole.width()) + std::size_t(at.x());
            std::copy(from, from + size.width(), tile.data() + c * tilePlane + std::size_t(y) * std::size_t(size.width()));
        }
    }
}

}

struct TextBoxDetector::Nets {
    struct Sized {
        explicit Sized(std::unique_ptr<TextNet> loaded) : net(std::move(loaded)) { }
        std::mutex running;
        const std::unique_ptr<TextNet> net;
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
            std::unique_ptr<TextNet> net = TextNet::load(model);
            if (!net) {
                bySize.erase(key);
                std::erase(recent, key);
                return nullptr;
            }
            sized = std::make_shared<Sized>(std::move(net));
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
    auto loaded = std::make_unique<Nets>();
    loaded->model = file.readAll();
    // A file that is not the model fails here, once, rather than at every detection.
    if (!TextNet::load(loaded->model))
        return;
    m_nets = std::move(loaded);
}

TextBoxDetector::~TextBoxDetector() = default;

bool TextBoxDetector::isReady() const
{
    return m_nets != nullptr;
}

QList<QRect> TextBoxDetector::detect(const QImage& image, double unit) const
{
    if (!m_nets || image.isNull())
        return {};
    const QSize size(inputSide(image.width(), unit, detectionScale), inputSide(image.height(), unit, detectionScale));
    const QSize tile(std::min(size.width(), tileSide), std::min(size.height(), tileSide));
    const auto sized = m_nets->forSize(tile);
    if (!sized)
        return {};
    // One detection at a time at each size: the net and its kept buffers serve them all.
    const std::lock_guard lock(sized->running);
    const auto run = [&](const std::vector<float>& planes) {
        sized->map.resize(std::size_t(tile.width()) * std::size_t(tile.height()));
        return sized->net->run(planes.data(), tile.width(), tile.height(), sized->map.data());
    };
    std::vector<float> wholePlanes, wholeMap;
    const float* map = nullptr;
    if (tile == size) {
        writeInputPlanes(image, size, sized->planes);
        if (!run(sized->planes))
            return {};
        map = sized->map.data();
    } else {
        writeInputPlanes(image, size, wholePlanes);
        wholeMap.resize(std::size_t(size.width()) * std::size_t(size.height()));
        for (const TileSpan& row : tileSpans(size.height())) {
            for (const TileSpan& column : tileSpans(size.width())) {
                copyWindow(wholePlanes, size, QPoint(column.start, row.start), tile, sized->planes);
                if (!run(sized->planes))
                    return {};
                for (int y = row.from; y < row.to; ++y) {
                    const float* from = sized->map.data() + std::size_t(y - row.start) * std::size_t(tile.width()) + std::size_t(column.from - column.start);
                    std::copy(from, from + (column.to - column.from), wholeMap.data() + std::size_t(y) * std::size_t(size.width()) + std::size_t(column.from));
                }
            }
        }
        map = wholeMap.data();
    }
    const double scaleX = double(image.width()) / size.width();
    const double scaleY = double(image.height()) / size.height();
    QList<QRect> boxes;
    for (const QRectF& box : textBoxesFromMap(map, size)) {
        const QRectF inImage(box.x() * scaleX, box.y() * scaleY, box.width() * scaleX, box.height() * scaleY);
        const QRect pixels = inImage.toAlignedRect() & image.rect();
        if (!pixels.isEmpty())
            boxes << pixels;
    }
    return boxes;
}
