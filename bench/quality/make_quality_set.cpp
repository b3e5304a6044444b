// Draws the quality set for auto-redaction: every kind of screen, light and dark, one at 1×
// and the other at 2× (144 dpi), in the fonts below, with content drawn from the seed.
//
// Usage: quality_set OUTPUT_FOLDER [SEED]   (seed 1 is for tuning, seed 2 held out)
//
// For each screen NAME it writes NAME.png and its ground truth, all boxes in image pixels:
//   NAME.items.tsv   x, y, width, height, text of each span the product's patterns match on
//                    the true text of a line (the same form as bench/data/*.items.tsv)
//   NAME.decoys.tsv  the same for every other word holding a digit: must stay sharp
//   NAME.lines.tsv   x, y, width, height, text of each drawn line, then the ink box of each
//                    of its UTF-16 units as "x,y,w,h" ("-" for a blank), separated by blanks
// and manifest.tsv: name, kind, theme, scale, font family, monospace family, width, height.

#include "quality/ScreenKinds.h"

#include <QDir>
#include <QFontInfo>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const QStringList uiFamilies = {"Noto Sans", "DejaVu Sans", "Liberation Sans", "Liberation Serif", "Roboto", "Open Sans"};
const QStringList monoFamilies = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"};

bool missingFamily(const QString& family)
{
    return QFontInfo(QFont(family)).family() != family;
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quality_set OUTPUT_FOLDER [SEED]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt() : 1;
    if (!folder.mkpath("."))
        return 1;
    for (const QString& family : uiFamilies + monoFamilies) {
        if (missingFamily(family)) {
            std::fprintf(stderr, "font family \"%s\" is missing (scripts/install-deps.sh installs it)\n", qPrintable(family));
            return 1;
        }
    }

    QFile manifestFile(folder.filePath("manifest.tsv"));
    if (!manifestFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream manifest(&manifestFile);
    int index = 0;
    int itemCount = 0;
    for (const ScreenKind& kind : screenKinds()) {
        for (const bool dark : {false, true}) {
            // Each kind once at each scale; which theme gets 2× alternates from kind to kind.
            const int unit = ((index / 2 + index + int(seed)) % 2) + 1;
            const QString family = uiFamilies[(index + seed) % uiFamilies.size()];
            const QString mono = monoFamilies[(index + seed) % monoFamilies.size()];
            const Look look = Look::make(dark, family, mono, ScreenParts::palette(int(index * 5 + seed) % 8));
            Content content(seed * 1000 + index);
            ScreenCanvas canvas(kind.width, kind.height, unit);
            kind.draw(canvas, content, look);
            const QString name = QString("s%1-%2-%3-%4-%5x").arg(seed).arg(index, 2, 10, QChar('0')).arg(kind.name, dark ? "dark" : "light").arg(unit);
            const QImage image = canvas.finish();
            if (!image.save(folder.filePath(name + ".png"), "PNG") || !canvas.truth().write(folder.filePath(name))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
                return 1;
            }
            manifest << name << '\t' << kind.name << '\t' << (dark ? "dark" : "light") << '\t' << unit << "x\t"
                     << (kind.monospace ? mono : family) << '\t' << mono << '\t' << image.width() << '\t' << image.height() << '\n';
            itemCount += int(canvas.truth().items.size());
            ++index;
        }
    }
    std::printf("%d screens, %d items in %s\n", index, itemCount, qPrintable(folder.absolutePath()));
    return 0;
}
