#include "support/BlurAttack.h"

#include "annotate/Renderer.h"
#include "system/ParallelTasks.h"
#include "io/PngWriter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace BlurAttack {

namespace {

// The squares of the editor's grid, known to all: it follows from the image's size.
struct Grid : Mosaic::Edges {
    Grid(QSize size, double block)
        : Mosaic::Edges(Mosaic::gridOf(size, block))
    {
    }

    static int squareOf(const std::vector<int>& edges, int pixel)
    {
        return int(std::upper_bound(edges.begin(), edges.end(), pixel) - edges.begin()) - 1;
    }
};

QColor background(const Style& style)
{
    return style.dark ? QColor(30, 30, 30) : QColor(255, 255, 255);
}

QColor ink(const Style& style)
{
    return style.dark ? QColor(232, 232, 232) : QColor(29, 29, 31);
}

QFont fontOf(const Style& style)
{
    QFont font(style.family);
    font.setPixelSize(style.pixelSize * style.scale);
    return font;
}

void drawLine(QPainter& painter, const Scene& scene, const QString& value)
{
    painter.setFont(fontOf(scene.style));
    painter.setPen(ink(scene.style));
    painter.drawText(scene.labelAt, scene.label);
    painter.drawText(QPointF(scene.valueX, scene.labelAt.y()), value);
}

QString filled(const QString& pattern, QRandomGenerator& random)
{
    static const QString digits = QStringLiteral("0123456789");
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QString value;
    for (const QChar c : pattern) {
        if (c == u'#')
            value += digits[int(random.bounded(10))];
        else if (c == u'a')
            value += letters[int(random.bounded(26))];
        else
            value += c;
    }
    return value;
}

QString patternOf(Kind kind, QRandomGenerator& random)
{
    switch (kind) {
    case Kind::phone: return QStringLiteral("+380 ## ### ## ##");
    case Kind::card: return QStringLiteral("#### #### #### ####");
    case Kind::amount: return random.bounded(2) ? QStringLiteral("$#,###.##") : QStringLiteral("$##,###.##");
    case Kind::email:
        return QString(5 + int(random.bounded(5)), u'a') + u'@' + QString(4 + int(random.bounded(4)), u'a') + QStringLiteral(".com");
    }
    return {};
}

QString labelOf(Kind kind)
{
    switch (kind) {
    case Kind::phone: return QStringLiteral("Phone: ");
    case Kind::card: return QStringLiteral("Card: ");
    case Kind::amount: return QStringLiteral("Total: ");
    case Kind::email: return QStringLiteral("E-mail: ");
    }
    return {};
}

bool hidden(QChar patternCharacter)
{
    return patternCharacter == u'#' || patternCharacter == u'a';
}

// How the attacker compares: how much of the ink colour a square holds, 0 on the background, 1
// all ink, from a colour of the picture.
struct InkScale {
    double paper[3];
    double towardsInk[3];
    double squaredLength;

    explicit InkScale(const Style& style)
    {
        const QColor from = background(style);
        const QColor to = ink(style);
        paper[0] = from.red();
        paper[1] = from.green();
        paper[2] = from.blue();
        towardsInk[0] = to.red() - from.red();
        towardsInk[1] = to.green() - from.green();
        towardsInk[2] = to.blue() - from.blue();
        squaredLength = towardsInk[0] * towardsInk[0] + towardsInk[1] * towardsInk[1] + towardsInk[2] * towardsInk[2];
    }

    double of(double red, double green, double blue) const
    {
        return ((red - paper[0]) * towardsInk[0] + (green - paper[1]) * towardsInk[1]
                + (blue - paper[2]) * towardsInk[2]) / squaredLength;
    }
};

// The squares the blur region touches and what the picture shows in each.
struct Observed {
    int firstColumn, lastColumn, firstRow, lastRow;
    QRect strip;                // the touched squares' pixels
    std::vector<double> ink;    // per touched square, row by row; NaN where not read
};

Observed observe(const QImage& picture, const Scene& scene, const Grid& grid, const InkScale& scale)
{
    const QRectF region = scene.blurred & QRectF(QPointF(0, 0), QSizeF(scene.size));
    Observed seen;
    seen.firstColumn = Grid::squareOf(grid.columns, int(std::floor(region.left())));
    seen.lastColumn = Grid::squareOf(grid.columns, int(std::ceil(region.right())) - 1);
    seen.firstRow = Grid::squareOf(grid.rows, int(std::floor(region.top())));
    seen.lastRow = Grid::squareOf(grid.rows, int(std::ceil(region.bottom())) - 1);
    seen.strip = QRect(QPoint(grid.columns[std::size_t(seen.firstColumn)], grid.rows[std::size_t(seen.firstRow)]),
                       QPoint(grid.columns[std::size_t(seen.lastColumn) + 1] - 1, grid.rows[std::size_t(seen.lastRow) + 1] - 1));
    // Whole pixels of the region only: its antialiased edges blend with the sharp screen.
    const QRect inside(QPoint(int(std::ceil(region.left())), int(std::ceil(region.top()))),
                       QPoint(int(std::floor(region.right())) - 1, int(std::floor(region.bottom())) - 1));
    for (int row = seen.firstRow; row <= seen.lastRow; ++row) {
        for (int column = seen.firstColumn; column <= seen.lastColumn; ++column) {
            const QRect square(QPoint(grid.columns[std::size_t(column)], grid.rows[std::size_t(row)]),
                               QPoint(grid.columns[std::size_t(column) + 1] - 1, grid.rows[std::size_t(row) + 1] - 1));
            const QRect shown = square & inside;
            if (shown.isEmpty()) {
                seen.ink.push_back(std::nan(""));
                continue;
            }
            const QRgb pixel = picture.pixel(shown.center());
            seen.ink.push_back(scale.of(qRed(pixel), qGreen(pixel), qBlue(pixel)));
        }
    }
    return seen;
}

// Renders guesses of the value over the touched squares and scores them against what is seen.
class Guesser {
public:
    Guesser(const Scene& scene, const Grid& grid, const Observed& seen, const InkScale& scale)
        : m_scene(scene), m_grid(grid), m_seen(seen), m_scale(scale), m_metrics(fontOf(scene.style))
    {
    }

    // Lower is likelier. A guess of the value's beginning is held to the squares that lie wholly
    // before where it ends; in the square after, the characters still to come can only add ink.
    double score(const QString& guess, bool whole) const
    {
        QImage strip(m_seen.strip.size(), QImage::Format_RGB32);
        strip.fill(background(m_scene.style));
        {
            QPainter painter(&strip);
            painter.translate(-m_seen.strip.topLeft());
            drawLine(painter, m_scene, guess);
        }
        const double end = m_scene.valueX + m_metrics.horizontalAdvance(guess);
        double sum = 0;
        std::size_t index = 0;
        for (int row = m_seen.firstRow; row <= m_seen.lastRow; ++row) {
            for (int column = m_seen.firstColumn; column <= m_seen.lastColumn; ++column, ++index) {
                const double seen = m_seen.ink[index];
                if (std::isnan(seen))
                    continue;
                const bool settled = whole || m_grid.columns[std::size_t(column) + 1] <= end;
                if (!settled && m_grid.columns[std::size_t(column)] > end)
                    continue;
                const double predicted = meanInk(strip, column, row);
                const double miss = settled ? predicted - seen : std::max(0.0, predicted - seen);
                sum += miss * miss;
            }
        }
        return sum;
    }

private:
    double meanInk(const QImage& strip, int column, int row) const
    {
        const int left = m_grid.columns[std::size_t(column)] - m_seen.strip.left();
        const int right = m_grid.columns[std::size_t(column) + 1] - m_seen.strip.left();
        const int top = m_grid.rows[std::size_t(row)] - m_seen.strip.top();
        const int bottom = m_grid.rows[std::size_t(row) + 1] - m_seen.strip.top();
        double sums[3] = {};
        for (int y = top; y < bottom; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
            for (int x = left; x < right; ++x) {
                sums[0] += qRed(line[x]);
                sums[1] += qGreen(line[x]);
                sums[2] += qBlue(line[x]);
            }
        }
        const double count = double(right - left) * double(bottom - top);
        return m_scale.of(sums[0] / count, sums[1] / count, sums[2] / count);
    }

    const Scene& m_scene;
    const Grid& m_grid;
    const Observed& m_seen;
    const InkScale& m_scale;
    QFontMetricsF m_metrics;
};

QImage throughPng(const QImage& image)
{
    return QImage::fromData(PngWriter::encode(image), "PNG").convertToFormat(QImage::Format_RGB32);
}

struct Guess {
    QString text;
    double score = 0;
};

}

QString name(Kind kind)
{
    switch (kind) {
    case Kind::phone: return QStringLiteral("phone");
    case Kind::card: return QStringLiteral("card");
    case Kind::amount: return QStringLiteral("amount");
    case Kind::email: return QStringLiteral("e-mail");
    }
    return {};
}

QString alphabet(Kind kind)
{
    return kind == Kind::email ? QStringLiteral("abcdefghijklmnopqrstuvwxyz") : QStringLiteral("0123456789");
}

Scene makeScene(Kind kind, const Style& style, QRandomGenerator& random)
{
    Scene scene;
    scene.kind = kind;
    scene.style = style;
    scene.label = labelOf(kind);
    scene.pattern = patternOf(kind, random);
    scene.value = filled(scene.pattern, random);
    scene.block = std::max(7.0 * style.scale, 10.0);
    const QFontMetricsF metrics(fontOf(style));
    const int scale = style.scale;
    // The grid's phase against the text changes with the screen's size and the line's place.
    const double left = (8 + int(random.bounded(40))) * scale;
    const double baseline = std::ceil(metrics.ascent()) + (6 + int(random.bounded(30))) * scale;
    scene.labelAt = QPointF(left, baseline);
    scene.valueX = left + metrics.horizontalAdvance(scene.label);
    const double width = metrics.horizontalAdvance(scene.value);
    scene.blurred = QRectF(scene.valueX - 2 * scale, baseline - metrics.ascent() - scale,
                           width + 4 * scale, metrics.ascent() + metrics.descent() + 2 * scale);
    scene.size = QSize(int(std::ceil(scene.blurred.right())) + (10 + int(random.bounded(50))) * scale,
                       int(std::ceil(scene.blurred.bottom())) + (6 + int(random.bounded(30))) * scale);
    return scene;
}

QImage draw(const Scene& scene, const QString& value)
{
    QImage screen(scene.size, QImage::Format_RGB32);
    screen.fill(background(scene.style));
    QPainter painter(&screen);
    drawLine(painter, scene, value);
    return screen;
}

QString resolvedFamily(const Style& style)
{
    return QFontInfo(fontOf(style)).family();
}

QImage withSquareMeans(const QImage& image, const QRectF& region, double block)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    const Grid grid(source.size(), block);
    QImage means(source.size(), QImage::Format_RGB32);
    for (std::size_t row = 0; row + 1 < grid.rows.size(); ++row) {
        for (std::size_t column = 0; column + 1 < grid.columns.size(); ++column) {
            const QRect square(QPoint(grid.columns[column], grid.rows[row]),
                               QPoint(grid.columns[column + 1] - 1, grid.rows[row + 1] - 1));
            double sums[3] = {};
            for (int y = square.top(); y <= square.bottom(); ++y) {
                for (int x = square.left(); x <= square.right(); ++x) {
                    const QRgb pixel = source.pixel(x, y);
                    sums[0] += qRed(pixel);
                    sums[1] += qGreen(pixel);
                    sums[2] += qBlue(pixel);
                }
            }
            const double count = double(square.width()) * square.height();
            const QRgb mean = qRgb(int(std::lround(sums[0] / count)), int(std::lround(sums[1] / count)),
                                   int(std::lround(sums[2] / count)));
            for (int y = square.top(); y <= square.bottom(); ++y)
                for (int x = square.left(); x <= square.right(); ++x)
                    means.setPixel(x, y, mean);
        }
    }
    QImage result = source;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(region);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, means);
    painter.end();
    return result;
}

QImage exportedWithSquareMeans(const Scene& scene)
{
    return throughPng(withSquareMeans(draw(scene, scene.value), scene.blurred, scene.block));
}

QImage exported(const Scene& scene)
{
    const QImage screen = draw(scene, scene.value);
    const std::optional<QImage> image = Renderer::exportImage(
        screen, Renderer::pixelate(screen, scene.block), {{Annotation::Blur{scene.blurred}}}, scene.style.scale);
    return image ? throughPng(*image) : QImage();
}

QImage meanOfExports(const Scene& scene, int copies)
{
    std::vector<double> sums(std::size_t(scene.size.width()) * std::size_t(scene.size.height()) * 3);
    for (int copy = 0; copy < copies; ++copy) {
        const QImage picture = exported(scene);
        std::size_t i = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                sums[i++] += qRed(pixel);
                sums[i++] += qGreen(pixel);
                sums[i++] += qBlue(pixel);
            }
        }
    }
    QImage mean(scene.size, QImage::Format_RGB32);
    std::size_t i = 0;
    for (int y = 0; y < mean.height(); ++y) {
        for (int x = 0; x < mean.width(); ++x, i += 3)
            mean.setPixel(x, y, qRgb(int(std::lround(sums[i] / copies)), int(std::lround(sums[i + 1] / copies)),
                                     int(std::lround(sums[i + 2] / copies))));
    }
    return mean;
}

Reading attack(const QImage& picture, const Scene& scene, int beamWidth)
{
    const Grid grid(scene.size, scene.block);
    const InkScale scale(scene.style);
    const Observed seen = observe(picture.convertToFormat(QImage::Format_RGB32), scene, grid, scale);
    const Guesser guesser(scene, grid, seen, scale);
    const QString characters = alphabet(scene.kind);

    std::vector<Guess> beam{Guess{}};
    for (const QChar c : scene.pattern) {
        if (!hidden(c)) {
            for (Guess& guess : beam)
                guess.text += c;
            continue;
        }
        std::vector<Guess> next;
        for (const Guess& guess : beam) {
            for (const QChar candidate : characters) {
                const QString text = guess.text + candidate;
                next.push_back({text, guesser.score(text, false)});
            }
        }
        std::stable_sort(next.begin(), next.end(), [](const Guess& a, const Guess& b) { return a.score < b.score; });
        next.resize(std::min<std::size_t>(next.size(), std::size_t(beamWidth)));
        beam = std::move(next);
    }
    for (Guess& guess : beam)
        guess.score = guesser.score(guess.text, true);
    std::stable_sort(beam.begin(), beam.end(), [](const Guess& a, const Guess& b) { return a.score < b.score; });

    Reading reading;
    reading.best = beam.front().text;
    for (const Guess& guess : beam)
        reading.top.append(guess.text);
    for (qsizetype i = 0; i < scene.pattern.size(); ++i) {
        if (!hidden(scene.pattern[i]))
            continue;
        ++reading.hidden;
        reading.right += reading.best[i] == scene.value[i] ? 1 : 0;
    }
    reading.exact = reading.best == scene.value;
    reading.inTop3 = reading.top.mid(0, 3).contains(scene.value);
    return reading;
}

std::vector<Reading> attackEach(const std::vector<Scene>& scenes, const std::function<QImage(const Scene&)>& picture,
                                int beamWidth)
{
    std::vector<Reading> readings(scenes.size());
    runInParallel(QThread::idealThreadCount(), qsizetype(scenes.size()), [&](qsizetype i) {
        const Scene& scene = scenes[std::size_t(i)];
        readings[std::size_t(i)] = attack(picture(scene), scene, beamWidth);
    });
    return readings;
}

}
