// The ground truth of a page rendered by a real browser: reads NAME.png and NAME.chars.json
// (each visual line's text and each character's layout box in device pixels, written by
// bench/real/truth.js) and writes NAME.items.tsv, NAME.decoys.tsv and NAME.lines.tsv as
// make_quality_set does, each character's box cut to its ink in the picture.
//
// Usage: real_truth NAME.png NAME.chars.json
#include "quality/Truth.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>

namespace {

// A pixel this far from the box's background in some channel is ink.
constexpr int inkDistance = 48;

// The ink of a character in its layout box: the pixels unlike the box's background, which is
// the most common colour along the box's edge; empty where the box holds no ink.
QRectF inkOf(const QImage& image, const QRectF& layout)
{
    const QRect box = layout.toAlignedRect() & image.rect();
    if (box.isEmpty())
        return {};
    QList<QRgb> edge;
    for (int x = box.left(); x <= box.right(); ++x)
        edge << image.pixel(x, box.top()) << image.pixel(x, box.bottom());
    std::sort(edge.begin(), edge.end());
    QRgb background = edge.front();
    for (qsizetype i = 0, best = 0; i < edge.size();) {
        qsizetype j = i;
        while (j < edge.size() && edge[j] == edge[i])
            ++j;
        if (j - i > best) {
            best = j - i;
            background = edge[i];
        }
        i = j;
    }
    const auto isInk = [&](QRgb pixel) {
        return std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                   std::abs(qBlue(pixel) - qBlue(background))})
            > inkDistance;
    };
    int left = box.right() + 1, right = box.left() - 1, top = box.bottom() + 1, bottom = box.top() - 1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (isInk(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return left <= right ? QRectF(left, top, right - left + 1, bottom - top + 1) : QRectF();
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: real_truth NAME.png NAME.chars.json\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    QFile json(QString::fromLocal8Bit(argv[2]));
    if (image.isNull() || !json.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    Truth truth;
    for (const QJsonValue& line : QJsonDocument::fromJson(json.readAll()).array()) {
        const QString text = line[0].toString();
        QList<QRectF> boxes;
        for (const QJsonValue& box : line[1].toArray()) {
            const QJsonArray r = box.toArray();
            boxes << (r.size() == 4 ? inkOf(image, QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble())) : QRectF());
        }
        if (boxes.size() == text.size())
            truth.add(text, boxes);
    }
    const QFileInfo info(QString::fromLocal8Bit(argv[1]));
    if (!truth.write(info.path() + '/' + info.completeBaseName())) {
        std::fprintf(stderr, "cannot write the truth of %s\n", argv[1]);
        return 1;
    }
    return 0;
}
