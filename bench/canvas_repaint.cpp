// One repaint of the canvas during a drag, against drawing the whole image through the view
// transform on every repaint: a 5120 × 2880 capture (unit 2) with 50 committed annotations in a
// 1440 × 900 view. Before timing, both ways are checked to give identical pixels.
#include "annotate/Renderer.h"
#include "common/ScreenshotLike.h"
#include "ui/SystemColors.h"
#include "editor/CanvasPicture.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

const QSize imageSize(5120, 2880);
const QSize viewSize(1440, 900);
constexpr double unit = 2;
constexpr double padding = 16;

QImage capture()
{
    return screenshotLike(imageSize.width(), imageSize.height()).convertToFormat(QImage::Format_RGB32);
}

// A grid of 10 columns and 5 rows, from (300, 250) to (4350, 2250), which keeps every item inside
// the image. The kind follows i % 5, so there are ten of each and a column holds a single kind,
// while the colours go round in fours.
QList<Annotation> fiftyAnnotations()
{
    const QColor colors[] = {SystemColors::red, SystemColors::orange, SystemColors::green, SystemColors::blue};
    QList<Annotation> items;
    for (int i = 0; i < 50; ++i) {
        const QPointF at(300 + (i % 10) * 450, 250 + (i / 10) * 500);
        const QColor color = colors[i % 4];
        switch (i % 5) {
        case 0: items.append({Annotation::Arrow{at, at + QPointF(380, 260), color, 3 * unit}}); break;
        case 1: items.append({Annotation::Rect{{at, QSizeF(400, 220)}, color, 3 * unit}}); break;
        case 2: items.append({Annotation::Text{QStringLiteral("Note %1").arg(i), at, color, 20 * unit}}); break;
        case 3: items.append({Annotation::Highlight{{at, QSizeF(420, 60)}, color}}); break;
        default: items.append({Annotation::Blur{{at, QSizeF(360, 120)}}}); break;
        }
    }
    return items;
}

// The canvas's fit for this image and view.
QTransform imageToView()
{
    // The smallest of three limits: one image pixel per 1/unit of the view, the width and the
    // height inside the padding. Here they are 0.5, 1408 / 5120 = 0.275 and 868 / 2880 ≈ 0.301, so
    // the width decides.
    const double scale = std::min({1 / unit, (viewSize.width() - 2 * padding) / imageSize.width(),
                                   (viewSize.height() - 2 * padding) / imageSize.height()});
    // Qt applies the later scale() to a point first and the translation after it, so the offsets
    // are in view pixels. The 1408 × 792 picture starts at (16, 54).
    return QTransform::fromTranslate((viewSize.width() - scale * imageSize.width()) / 2,
                                     (viewSize.height() - scale * imageSize.height()) / 2)
        .scale(scale, scale);
}

// The draft at one step of a drag from (1200, 700) towards the lower right, by kind.
Annotation draftAt(int kind, int step)
{
    const QPointF start(1200, 700);
    // The end moves by (9, 5) a step and jumps back after 40 steps, so the draft's size stays
    // bounded however many iterations are timed: from 1400 × 900 up to 1751 × 1095, always inside
    // the image.
    const QPointF end = start + QPointF(1400 + (step % 40) * 9, 900 + (step % 40) * 5);
    const QRectF area(start, end);
    switch (kind) {
    case 0: return {Annotation::Arrow{start, end, SystemColors::red, 3 * unit}};
    case 1: return {Annotation::Rect{area, SystemColors::red, 3 * unit}};
    case 2: return {Annotation::Highlight{area, SystemColors::yellow}};
    default: return {Annotation::Blur{area}};
    }
}

// Indexed by the same number as the cases of draftAt, so the two orders must agree.
const char* kindNames[] = {"arrow", "box", "highlight", "blur"};

// The members are initialised in the order they are declared, and that order matters: `copy` is
// built from `base`, and `pixelated` from `copy`. The block size is 7 × 2 = 14, above the floor of
// 10.
struct Scene {
    QImage base = capture();
    PixelatedCopy copy{base, std::max(7 * unit, 10.0)};
    Mosaic pixelated = copy.mosaic();
    QList<Annotation> items = fiftyAnnotations();
    QTransform toView = imageToView();
};

// Made on the first call, which comes from the check in main, after QApplication exists and before
// anything is timed. Both ways of painting then read the same scene.
Scene& scene()
{
    static Scene shared;
    return shared;
}

// A new QImage has undefined pixels, so the first paint on it has to fill the whole view before a
// drag step or a comparison.
QImage newScreen()
{
    return QImage(viewSize, QImage::Format_ARGB32_Premultiplied);
}

void paintPlain(QImage& screen, const Annotation& draft)
{
    QPainter painter(&screen);
    const Scene& s = scene();
    // The draft goes last in the list, after the committed items, and the whole view is drawn
    // without any state kept between calls. This makes it the reference for the check as well as
    // the slow side of the timing.
    CanvasPicture::drawDirect(painter, screen.rect(), s.toView, s.base, s.pixelated,
                              s.items + QList<Annotation>{draft}, unit);
}

// What one mouse-move repaint does: the region the old and the new draft reach.
void paintDragStep(CanvasPicture& picture, QImage& screen, const Annotation& previous, const Annotation& draft)
{
    // The screen still holds the previous frame. Without the old draft's reach its pixels would
    // stay behind wherever the new draft does not cover them, as when a drag shrinks.
    const QRect dirty = picture.viewReach(previous) | picture.viewReach(draft);
    QPainter painter(&screen);
    painter.setClipRect(dirty);
    picture.paint(painter, dirty, draft);
}

CanvasPicture preparedPicture()
{
    const Scene& s = scene();
    CanvasPicture picture(s.base, s.copy, unit);
    picture.setView(viewSize, 1, s.toView);
    picture.setItems(s.items);
    return picture;
}

// Starts from a plainly drawn frame and applies 19 drag steps to the same screen without clearing
// it, so an error left by one step is still there to be seen. After each step the whole view is
// compared with a fresh plain drawing, and the first difference ends the check.
bool dragGivesPlainPixels(int kind)
{
    CanvasPicture picture = preparedPicture();
    QImage screen = newScreen();
    paintPlain(screen, draftAt(kind, 0));
    for (int step = 1; step < 20; ++step) {
        paintDragStep(picture, screen, draftAt(kind, step - 1), draftAt(kind, step));
        QImage plain = newScreen();
        paintPlain(plain, draftAt(kind, step));
        if (screen != plain)
            return false;
    }
    return true;
}

void plainRepaint(benchmark::State& state)
{
    const int kind = int(state.range(0));
    QImage screen = newScreen();
    int step = 0;
    for (auto _ : state) {
        // The draft changes in every iteration, as it does in the drag benchmark, so both sides
        // paint the same sequence of frames from step 1 on.
        paintPlain(screen, draftAt(kind, ++step));
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetLabel(kindNames[kind]);
}

void dragRepaint(benchmark::State& state)
{
    const int kind = int(state.range(0));
    CanvasPicture picture = preparedPicture();
    QImage screen = newScreen();
    {
        // The first full frame is painted outside the timed loop. The inner block ends this
        // painter before paintDragStep opens its own, as an image can have only one active
        // painter.
        QPainter painter(&screen);
        picture.paint(painter, screen.rect(), draftAt(kind, 0));
    }
    int step = 0;
    for (auto _ : state) {
        // The previous draft passed here must be the one now on the screen, hence step and step +
        // 1, with the counter raised only afterwards.
        paintDragStep(picture, screen, draftAt(kind, step), draftAt(kind, step + 1));
        ++step;
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetLabel(kindNames[kind]);
}

// Wall time: Qt's raster engine spreads smooth scaling over its own threads.
BENCHMARK(plainRepaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
// Set up exactly like plainRepaint, so the rows can be compared: arguments 0 to 3 are the kinds,
// each is repeated seven times, and only the aggregates are printed.
BENCHMARK(dragRepaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int kind = 0; kind < 4; ++kind) {
        const bool identical = dragGivesPlainPixels(kind);
        std::printf("%s drag: %s pixels\n", kindNames[kind], identical ? "identical" : "DIFFERENT");
        // A faster repaint that gives other pixels would make the comparison meaningless, so the
        // program stops with a failure before timing anything.
        if (!identical)
            return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
