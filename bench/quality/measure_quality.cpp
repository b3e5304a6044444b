// Measures the product's auto-redaction (AutoRedact::detect, the reader program's reading) on
// screens with ground truth, against the time of `OMP_THREAD_LIMIT=1 tesseract IMAGE - -l
// ukr+rus+eng` on the same image in the same run.
//
// Usage: bench_quality [--no-cli] [--only TEXT] [--repeat N] [--draw FOLDER] IMAGE.png|FOLDER ...
// Each IMAGE.png needs IMAGE.items.tsv beside it; IMAGE.decoys.tsv and the folder's
// manifest.tsv are read when present (bench/quality/make_quality_set.cpp writes them).
//
// Per screen and in total:
//   hidden     items whose box is covered for at least 90 % by the union of the rectangles
//   false      share of the blurred area outside every item box grown by the blur margins
//   stray      rectangles that overlap no item box
//   decoys     digit-bearing words outside the items (dates, times, versions, short numbers)
//              covered for at least half their box
//   ours, cli  wall seconds; ratio = ours / cli; cpu = the same for CPU seconds, which a
//              busy shared machine disturbs less. With --repeat N each screen is read and the
//              command run N times in turn, and each figure is the median of its N.
// The first reading at a screen size in points (pixels over the scale) the process has not read
// before also builds the detector's net for that size: those screens are listed again with that
// first reading's time.
// Then the same grouped by kind, scale, theme and font, the resident memory the reading added
// (the models, engines and buffers it keeps), and every missed item by name.
// Last, the false blur a perfect reading would give: each item read exactly in its truth box, its
// blur padded and merged as the product does. Rows that stand closer than their blurs' margins
// fuse even then; that share is the rule's, not the reading's. (Meaningful where the truth boxes
// are the ink, as on the real renders; the drawn set's boxes are the layout's, taller.)
// --draw FOLDER writes each screen there with its items' boxes in green, its decoys' in blue and
// the blurred rectangles in red, every read character's box in magenta (and the lines read in
// SCREEN.lines.txt), to see where a false blur comes from.

#include "FixedRecognizer.h"
#include "common/OpenedScreen.h"
#include "common/ProcessCpu.h"
#include "common/ProcessMemory.h"
#include "quality/Coverage.h"
#include "redact/AutoRedact.h"
#include "redact/ReaderProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct Span {
    QRectF box;
    QString text;
};

struct Screen {
    QString path;
    QString name;
    QStringList traits; // kind, theme, scale, font from the manifest
    QList<Span> items;
    QList<Span> decoys;
};

struct Score {
    int items = 0;
    int hidden = 0;
    double blurred = 0;
    double falseBlur = 0;
    double perfectBlurred = 0; // the same two for a perfect reading
    double perfectFalseBlur = 0;
    int rectangles = 0;
    int stray = 0;
    int decoys = 0;
    int decoysBlurred = 0;
    double ours = 0;
    double cli = 0;
    double oursCpu = 0;
    double cliCpu = 0;

    void add(const Score& other)
    {
        items += other.items;
        hidden += other.hidden;
        blurred += other.blurred;
        falseBlur += other.falseBlur;
        perfectBlurred += other.perfectBlurred;
        perfectFalseBlur += other.perfectFalseBlur;
        rectangles += other.rectangles;
        stray += other.stray;
        decoys += other.decoys;
        decoysBlurred += other.decoysBlurred;
        ours += other.ours;
        cli += other.cli;
        oursCpu += other.oursCpu;
        cliCpu += other.cliCpu;
    }
};

QList<Span> readSpans(const QString& path)
{
    QList<Span> spans;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return spans;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 5)
            spans << Span{QRectF(fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble()),
                fields.mid(4).join('\t')};
    }
    return spans;
}

QMap<QString, QStringList> readManifest(const QDir& folder)
{
    QMap<QString, QStringList> traits;
    QFile file(folder.filePath("manifest.tsv"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            if (fields.size() >= 5)
                traits[fields[0]] = fields.mid(1, 4);
        }
    }
    return traits;
}

QList<Screen> screensFrom(const QStringList& arguments, const QString& only)
{
    QStringList paths;
    for (const QString& argument : arguments) {
        const QFileInfo info(argument);
        if (info.isDir()) {
            for (const QString& name : QDir(argument).entryList({"*.png"}, QDir::Files, QDir::Name))
                paths << QDir(argument).filePath(name);
        } else {
            paths << argument;
        }
    }
    QList<Screen> screens;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString stem = info.path() + '/' + info.completeBaseName();
        if (!QFile::exists(stem + ".items.tsv") || (!only.isEmpty() && !info.completeBaseName().contains(only)))
            continue;
        const QStringList traits = readManifest(info.dir()).value(info.completeBaseName(), {"-", "-", "-", "-"});
        screens << Screen{path, info.completeBaseName(), traits, readSpans(stem + ".items.tsv"), readSpans(stem + ".decoys.tsv")};
    }
    return screens;
}

// The box a perfect reading would blur for an item: the same margins detect adds.
QRectF grown(const QRectF& box)
{
    const double h = box.height();
    return QRectF(box.x() - 0.25 * h, box.y() - 0.2 * h, box.width() + 0.5 * h, 1.4 * h);
}

double coveredShare(const QRectF& box, const QList<QRectF>& rectangles)
{
    const double area = box.width() * box.height();
    return area > 0 ? Coverage::unionArea(rectangles, box) / area : 0;
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double runCli(const QString& path)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OMP_THREAD_LIMIT", "1");
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start("tesseract", {path, "-", "-l", "ukr+rus+eng"});
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

Score score(const Screen& screen, const QList<QRectF>& rectangles, QStringList& missed)
{
    Score s;
    s.items = int(screen.items.size());
    s.rectangles = int(rectangles.size());
    QList<QRectF> itemBoxes;
    QList<QRectF> allowed;
    for (const Span& item : screen.items) {
        itemBoxes << item.box;
        allowed << grown(item.box);
        const double share = coveredShare(item.box, rectangles);
        if (share >= 0.9)
            ++s.hidden;
        else
            missed << QString("%1\t%2\t(%3 % covered)").arg(screen.name, item.text).arg(qRound(share * 100));
    }
    const QRectF everywhere(-1e6, -1e6, 2e6, 2e6);
    s.blurred = Coverage::unionArea(rectangles, everywhere);
    s.falseBlur = Coverage::areaOutside(rectangles, allowed);
    QList<RecognizedLine> perfectReading;
    for (const Span& item : screen.items)
        perfectReading << FixedRecognizer::line(item.text, item.box);
    const QList<QRectF> perfect = AutoRedact::detect(QImage(1, 1, QImage::Format_RGB32), 1, FixedRecognizer(perfectReading));
    s.perfectBlurred = Coverage::unionArea(perfect, everywhere);
    s.perfectFalseBlur = Coverage::areaOutside(perfect, allowed);
    for (const QRectF& rectangle : rectangles) {
        const bool touches = std::any_of(itemBoxes.begin(), itemBoxes.end(), [&](const QRectF& box) { return !(box & rectangle).isEmpty(); });
        s.stray += !touches;
    }
    s.decoys = int(screen.decoys.size());
    for (const Span& decoy : screen.decoys)
        s.decoysBlurred += coveredShare(decoy.box, rectangles) >= 0.5;
    return s;
}

void drawScreen(const QString& folder, const Screen& screen, const LoadedImage& opened, const QList<QRectF>& rectangles)
{
    QImage drawn = opened.image.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&drawn);
    const auto outline = [&](const QList<QRectF>& boxes, Qt::GlobalColor colour) {
        painter.setPen(QPen(colour, 1));
        for (const QRectF& box : boxes)
            painter.drawRect(box);
    };
    QList<QRectF> items, decoys;
    for (const Span& item : screen.items)
        items << item.box;
    for (const Span& decoy : screen.decoys)
        decoys << decoy.box;
    // The read characters' boxes, as the reader gives them, to compare with the items' ink.
    QList<QRectF> glyphs;
    const ReadingWire::Answer read = ReaderProcess::shared().read(opened.image, opened.unit);
    QFile text(QDir(folder).filePath(screen.name + ".lines.txt"));
    if (const auto* lines = std::get_if<QList<RecognizedLine>>(&read); lines && text.open(QIODevice::WriteOnly)) {
        for (const RecognizedLine& line : *lines) {
            const QRectF box = line.boundingBox(0, line.text.size()).value_or(QRectF());
            text.write(QString("%1,%2 %3×%4\t%5\n").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).arg(line.text).toUtf8());
            for (const RecognizedGlyph& glyph : line.glyphs)
                glyphs << glyph.box;
        }
    }
    outline(glyphs, Qt::magenta);
    outline(items, Qt::green);
    outline(decoys, Qt::blue);
    outline(rectangles, Qt::red);
    painter.end();
    drawn.save(QDir(folder).filePath(screen.name + ".png"));
}

// The screen's size in points, as the detector sizes its net: pixels over the scale the
// manifest gives ("2x"), or pixels where there is none.
QSize pointSize(const Screen& screen, const QImage& image)
{
    const int scale = std::max(1, QString(screen.traits.value(2)).remove(QLatin1Char('x')).toInt());
    return image.size() / scale;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString percent(double part, double whole)
{
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) : QStringLiteral("-");
}

void printRow(const QString& label, const Score& s, bool withCli)
{
    std::printf("%-40s %4d/%-4d %6s%% %6s%% %5d/%-4d %4d/%-4d %7.2f", qPrintable(label), s.hidden, s.items, qPrintable(percent(s.hidden, s.items)),
        qPrintable(percent(s.falseBlur, s.blurred)), s.stray, s.rectangles, s.decoysBlurred, s.decoys, s.ours);
    if (withCli)
        std::printf(" %7.2f %6.2f %6.2f", s.cli, s.cli > 0 ? s.ours / s.cli : 0.0, s.cliCpu > 0 ? s.oursCpu / s.cliCpu : 0.0);
    std::printf("\n");
}

void printHeader(const QString& title, bool withCli)
{
    std::printf("\n%-40s %9s %7s %7s %10s %9s %7s%s\n", qPrintable(title), "hidden", "hid", "false", "stray", "decoys", "ours s",
        withCli ? "   cli s  ratio    cpu" : "");
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool withCli = !arguments.removeAll("--no-cli");
    QString only;
    if (const qsizetype at = arguments.indexOf("--only"); at >= 0 && at + 1 < arguments.size()) {
        only = arguments.takeAt(at + 1);
        arguments.removeAt(at);
    }
    int repeat = 1;
    if (const qsizetype at = arguments.indexOf("--repeat"); at >= 0 && at + 1 < arguments.size()) {
        repeat = std::max(1, arguments.takeAt(at + 1).toInt());
        arguments.removeAt(at);
    }
    QString drawFolder;
    if (const qsizetype at = arguments.indexOf("--draw"); at >= 0 && at + 1 < arguments.size()) {
        drawFolder = arguments.takeAt(at + 1);
        arguments.removeAt(at);
        QDir().mkpath(drawFolder);
    }
    const QList<Screen> screens = screensFrom(arguments, only);
    if (screens.isEmpty()) {
        std::fprintf(stderr, "usage: bench_quality [--no-cli] [--only TEXT] [--repeat N] IMAGE.png|FOLDER ...  (each image with IMAGE.items.tsv)\n");
        return 2;
    }

    const double residentBefore = residentMiB(QCoreApplication::applicationPid());
    // The reader keeps what it builds once (engines, models) while it runs, as it does for the
    // application: one untimed reading first.
    const LoadedImage first = openedScreen(screens.first().path);
    const double firstCpuBefore = cpuSeconds(RUSAGE_SELF);
    if (std::holds_alternative<ReadingFailure>(AutoRedact::detect(first.image, first.unit))) {
        std::fprintf(stderr, "the reading could not run\n");
        return 1;
    }
    // The reader started for this reading: all its processor time so far is the first reading's.
    const double firstCpu = cpuSeconds(RUSAGE_SELF) - firstCpuBefore + cpuSecondsOf(ReaderProcess::shared().pid());
    QList<QSize> sizesRead = {pointSize(screens.first(), first.image)};
    QStringList firstAtSize;

    Score total;
    QMap<QString, Score> groups[4];
    const char* groupNames[4] = {"kind", "theme", "scale", "font"};
    QStringList missed;
    printHeader("screen", withCli);
    for (const Screen& screen : screens) {
        const LoadedImage opened = openedScreen(screen.path);
        const QImage& image = opened.image;
        QList<double> oursWall, oursCpu, cliWall, cliCpu;
        QList<QRectF> rectangles;
        for (int run = 0; run < repeat; ++run) {
            QElapsedTimer timer;
            // The reading's time is the reader's, in its own process, and ours to send the image.
            const pid_t reader = ReaderProcess::shared().pid();
            const double cpuBefore = cpuSeconds(RUSAGE_SELF) + cpuSecondsOf(reader);
            timer.start();
            const AutoRedact::Result result = AutoRedact::detect(image, opened.unit);
            oursWall << timer.nsecsElapsed() / 1e9;
            oursCpu << cpuSeconds(RUSAGE_SELF) + cpuSecondsOf(reader) - cpuBefore;
            if (std::holds_alternative<ReadingFailure>(result) || ReaderProcess::shared().pid() != reader) {
                std::fprintf(stderr, "%s: the reading could not run, or its reader started again\n", qPrintable(screen.name));
                return 1;
            }
            rectangles = std::get<QList<QRectF>>(result);
            if (withCli) {
                const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
                cliWall << runCli(screen.path);
                cliCpu << cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
            }
        }
        Score s = score(screen, rectangles, missed);
        if (!drawFolder.isEmpty())
            drawScreen(drawFolder, screen, opened, rectangles);
        s.ours = median(oursWall);
        s.oursCpu = median(oursCpu);
        s.cli = median(cliWall);
        s.cliCpu = median(cliCpu);
        if (!sizesRead.contains(pointSize(screen, image))) {
            sizesRead << pointSize(screen, image);
            firstAtSize << QString("  %1 %2×%3: %4 s").arg(screen.name).arg(image.width()).arg(image.height()).arg(oursWall.first(), 0, 'f', 2)
                + (withCli ? QString(", ratio %1").arg(oursWall.first() / s.cli, 0, 'f', 2) : QString());
        }
        printRow(screen.name + QString(" %1×%2").arg(image.width()).arg(image.height()), s, withCli);
        std::fflush(stdout);
        total.add(s);
        for (int g = 0; g < 4; ++g)
            groups[g][screen.traits.value(g)].add(s);
    }
    for (int g = 0; g < 4; ++g) {
        if (groups[g].size() < 2)
            continue;
        printHeader(QString("by %1").arg(groupNames[g]), withCli);
        for (auto it = groups[g].begin(); it != groups[g].end(); ++it)
            printRow(it.key(), it.value(), withCli);
    }
    printHeader("", withCli);
    printRow(QString("TOTAL (%1 screens)").arg(screens.size()), total, withCli);
    // The dense kinds hold most items; each kind counted alike shows the weak ones.
    if (groups[0].size() > 1) {
        double hidden = 0;
        double falseBlur = 0;
        for (const Score& s : groups[0]) {
            hidden += s.items > 0 ? double(s.hidden) / s.items : 1;
            falseBlur += s.blurred > 0 ? s.falseBlur / s.blurred : 0;
        }
        std::printf("mean over %lld kinds: %.1f %% hidden, %.1f %% false blur\n", groups[0].size(), 100 * hidden / groups[0].size(),
            100 * falseBlur / groups[0].size());
    }
    QStringList perfectByKind;
    for (auto it = groups[0].begin(); it != groups[0].end(); ++it)
        perfectByKind << QString("%1 %2 %").arg(it.key(), percent(it->perfectFalseBlur, it->perfectBlurred));
    std::printf("false blur of a perfect reading: %s %% (%s)\n", qPrintable(percent(total.perfectFalseBlur, total.perfectBlurred)),
        qPrintable(perfectByKind.join(", ")));
    std::printf("resident memory the reading added: %.0f MiB (%.0f MiB of it in the reader)\n",
                residentMiB(QCoreApplication::applicationPid()) - residentBefore + residentMiB(ReaderProcess::shared().pid()),
                residentMiB(ReaderProcess::shared().pid()));
    std::printf("processor time of a reading (the reader's and ours): the first %.2f s (%s, the reader's start "
                "included), later ones %.3f s each\n",
                firstCpu, qPrintable(screens.first().name), total.oursCpu / screens.size());
    std::printf("\nfirst reading at a new screen size (%lld):\n", firstAtSize.size());
    for (const QString& line : firstAtSize)
        std::printf("%s\n", qPrintable(line));
    std::printf("\nmissed (%lld):\n", missed.size());
    for (const QString& line : missed)
        std::printf("  %s\n", qPrintable(line));
    return 0;
}
