// The ground truth of a screen rendered by real software: reads NAME.png and NAME.chars.json
// (each visual line's text and each character's layout box in device pixels, written by
// bench/real/truth.js or from a terminal's or editor's character cells) and writes
// NAME.items.tsv, NAME.decoys.tsv and NAME.lines.tsv as make_quality_set does, each character's
// box cut to its ink in the picture. Given BLANKED.png, the same screen rendered again with every
// item and decoy replaced by blanks (the text `--blank` writes), the ink of their characters is
// what differs between the two renders: a neighbour's overhang, a highlighted row or a gutter
// in the box is not taken for it.
//
// Usage: real_truth NAME.png NAME.chars.json [BLANKED.png]
//        real_truth --blank TEXT     writes TEXT with its items and decoys blanked
#include "quality/Truth.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A pixel this far from the background, or from the blanked render, in some channel is ink.
constexpr int inkDistance = 48;

bool farApart(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > inkDistance;
}

// The bounding box of the pixels of `box` that `isInk` takes; empty where there are none.
QRectF inkIn(const QRect& box, const std::function<bool(int x, int y)>& isInk)
{
    int left = box.right() + 1, right = box.left() - 1, top = box.bottom() + 1, bottom = box.top() - 1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (isInk(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return left <= right ? QRectF(left, top, right - left + 1, bottom - top + 1) : QRectF();
}

// The most common colour along the top and bottom edges of `box`.
QRgb backgroundOf(const QImage& image, const QRect& box)
{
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
    return background;
}

// The ink of a character in its layout box: the pixels unlike the box's background, or, with a
// blanked render, the pixels unlike that render.
QRectF inkOf(const QImage& image, const QImage* blanked, const QRectF& layout)
{
    const QRect box = layout.toAlignedRect() & image.rect();
    if (box.isEmpty())
        return {};
    if (blanked)
        return inkIn(box, [&](int x, int y) { return farApart(image.pixel(x, y), blanked->pixel(x, y)); });
    const QRgb background = backgroundOf(image, box);
    return inkIn(box, [&](int x, int y) { return farApart(image.pixel(x, y), background); });
}

// Whether the UTF-16 unit at `index` lies in one of `ranges`.
bool inRanges(const QList<AutoRedact::TextRange>& ranges, qsizetype index)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const AutoRedact::TextRange& r) { return r.start <= index && index < r.start + r.length; });
}

// The first item or decoy of a line whose characters lie on the screen and yet look the same in
// both renders: the second render did not show the blanked text, or laid it out elsewhere.
QString unchangedSpan(const QString& text, const TruthRanges& ranges, const QList<QRectF>& layouts, const QList<QRectF>& inks, const QRectF& screen)
{
    for (const QList<AutoRedact::TextRange>& list : {ranges.items, ranges.decoys}) {
        for (const AutoRedact::TextRange& range : list) {
            bool onScreen = false, inked = false;
            for (qsizetype i = range.start; i < range.start + range.length; ++i) {
                onScreen = onScreen || screen.intersects(layouts[i]);
                inked = inked || !inks[i].isNull();
            }
            if (onScreen && !inked)
                return text.mid(range.start, range.length);
        }
    }
    return {};
}

int writeBlanked(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString& line : lines)
        line = blankedText(line);
    std::fputs(lines.join(u'\n').toUtf8().constData(), stdout);
    return 0;
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--blank")
        return writeBlanked(argv[2]);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: real_truth NAME.png NAME.chars.json [BLANKED.png]\n       real_truth --blank TEXT\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage blanked = argc == 4 ? QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32) : QImage();
    QFile json(QString::fromLocal8Bit(argv[2]));
    if (image.isNull() || !json.open(QIODevice::ReadOnly) || (argc == 4 && blanked.size() != image.size())) {
        std::fprintf(stderr, "cannot read %s, %s or a blanked render of the same size\n", argv[1], argv[2]);
        return 1;
    }
    Truth truth;
    for (const QJsonValue& line : QJsonDocument::fromJson(json.readAll()).array()) {
        const QString text = line[0].toString();
        const TruthRanges ranges = argc == 4 ? truthRanges(text) : TruthRanges();
        QList<QRectF> layouts, boxes;
        for (const QJsonValue& box : line[1].toArray()) {
            const QJsonArray r = box.toArray();
            const qsizetype index = boxes.size();
            const bool blankedOut = inRanges(ranges.items, index) || inRanges(ranges.decoys, index);
            layouts << (r.size() == 4 ? QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()) : QRectF());
            boxes << (r.size() == 4 ? inkOf(image, blankedOut ? &blanked : nullptr, layouts.back()) : QRectF());
        }
        if (boxes.size() != text.size())
            continue;
        if (const QString unchanged = unchangedSpan(text, ranges, layouts, boxes, image.rect()); !unchanged.isEmpty()) {
            std::fprintf(stderr, "%s: \"%s\" looks the same in %s\n", argv[1], unchanged.toUtf8().constData(), argv[3]);
            return 1;
        }
        truth.add(text, boxes);
    }
    const QFileInfo info(QString::fromLocal8Bit(argv[1]));
    if (!truth.write(info.path() + '/' + info.completeBaseName())) {
        std::fprintf(stderr, "cannot write the truth of %s\n", argv[1]);
        return 1;
    }
    return 0;
}
