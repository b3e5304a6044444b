/*
 * Drives a CanvasView with synthetic mouse and key events and checks what reaches its
 * EditorDocument, what is exported and what is shown. The fixture speaks in image pixels: view()
 * maps a point through the current fit, mouse() sends it, and drag() and click() are built from
 * that. Events go through sendEvent, so their effect can be checked on the next line; only window
 * activation has to be waited for. A drag lives as a draft until the release puts it into the
 * document, and typed text lives in a QLineEdit until something commits it.
 */
#include "editor/CanvasView.h"

#include "ui/SystemColors.h"
#include "settings/Localization.h"
#include "support/RunUntil.h"

#include <QApplication>
#include <QColorSpace>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// One flat colour, so that a pixel of another colour in an export has to come from a mark.
QImage screenshot(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 236));
    return image;
}

struct FitCase {
    QSize image;
    double unit;
    QSize view;
    double scale;
    QPointF origin;
};

TEST(CanvasViewFit, FitsThePaddedViewWithoutEnlarging)
{
    // In the first case 16 points of padding on each side leave 1168 × 768. The scale is the
    // smaller of 1168 / 2880 = 0.405556 and 768 / 1800 = 0.426667, and the image, 730 points high,
    // starts at y = (800 − 730) / 2 = 35. Elsewhere the scale stops at 1 / unit, or at 0.01 when
    // the padding leaves no room: 200 × 0.01 = 2 points, centred in 32, start at 15.
    const FitCase cases[] = {
        {{2880, 1800}, 2, {1200, 800}, 0.405556, {16, 35}},
        {{200, 100}, 1, {1000, 800}, 1, {400, 350}},
        {{200, 100}, 2, {1000, 800}, 0.5, {450, 375}},
        {{200, 100}, 1, {32, 800}, 0.01, {15, 399.5}},
        {{200, 100}, 1, {20, 20}, 0.01, {9, 9.5}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height() << " unit " << c.unit
                                        << " in " << c.view.width() << "x" << c.view.height());
        EditorDocument document;
        CanvasView canvas(document, screenshot(c.image.width(), c.image.height()), c.unit);
        canvas.resize(c.view);
        const CanvasView::Fit fit = canvas.fit();
        // The expected scale is written with six decimals, so the tolerance is half a unit of the
        // last one.
        EXPECT_NEAR(fit.scale, c.scale, 5e-6);
        EXPECT_NEAR(fit.origin.x(), c.origin.x(), 1e-3);
        EXPECT_NEAR(fit.origin.y(), c.origin.y(), 1e-3);
    }
}

TEST(CanvasViewFit, ImagePointIsClampedToTheImage)
{
    EditorDocument document;
    CanvasView canvas(document, screenshot(2880, 1800), 2);
    canvas.resize(1200, 800);
    const CanvasView::Fit fit = canvas.fit();
    EXPECT_EQ(canvas.imagePoint(fit.origin + QPointF(100, 50) * fit.scale), QPointF(100, 50));
    // The image covers x from 16 to 1184 and y from 35 to 765 of the view. The first two points
    // lie in the margins at opposite corners; (600, 2) is only above the image, so its x is kept
    // and its y becomes 0.
    EXPECT_EQ(canvas.imagePoint({0, 0}), QPointF(0, 0));
    EXPECT_EQ(canvas.imagePoint({1199, 799}), QPointF(2880, 1800));
    EXPECT_EQ(canvas.imagePoint({600, 2}), QPointF(canvas.imagePoint({600, 400}).x(), 0));
}

// A shown, active canvas of a 2880 × 1800 capture with unit 2, driven in image pixels.
class CanvasViewTest : public testing::Test {
protected:
    CanvasViewTest()
        : canvas(document, screenshot(2880, 1800), 2)
    {
        canvas.resize(1200, 800);
        canvas.show();
        canvas.activateWindow();
        // The tests of typing depend on keyboard focus, which a widget has only in the active
        // window, and activation arrives through the event loop.
        runUntil([this] { return canvas.isActiveWindow(); });
    }

    // Undoes CanvasView::imagePoint for points inside the image. The fit is read at each call, so
    // the result stays right after a resize.
    QPointF view(const QPointF& imagePoint) const
    {
        const CanvasView::Fit fit = canvas.fit();
        return fit.origin + imagePoint * fit.scale;
    }

    void mouse(QEvent::Type type, const QPointF& imagePoint)
    {
        const QPointF at = view(imagePoint);
        // In Qt the button that caused a release is no longer among the buttons held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    }

    void drag(const QPointF& from, const QPointF& to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }

    void click(const QPointF& at)
    {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    }

    // The open field; a closed one is only hidden until the event loop deletes it.
    QLineEdit* textField() const
    {
        for (QLineEdit* field : canvas.findChildren<QLineEdit*>())
            if (!field->isHidden())
                return field;
        return nullptr;
    }

    void press(QWidget* target, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    EditorDocument document;
    CanvasView canvas;
};

TEST_F(CanvasViewTest, DragsBecomeAnnotationsOfTheCurrentToolColourAndUnit)
{
    const QRectF area(QPointF(100, 200), QPointF(400, 260));
    struct Case {
        Tool tool;
        Annotation expected;
    };
    const QColor blue = SystemColors::blue;
    // The drag runs from bottom right to top left. The arrow keeps that direction, while the other
    // shapes must come out normalised, with the corner at (100, 200) and a size of 300 × 60.
    const Case cases[] = {
        {Tool::arrow, {Annotation::Arrow{{400, 260}, {100, 200}, blue, 6}}},
        {Tool::rect, {Annotation::Rect{area, blue, 6}}},
        {Tool::highlight, {Annotation::Highlight{area, blue}}},
        {Tool::blur, {Annotation::Blur{area}}},
    };
    document.setColor(blue);
    for (const Case& c : cases) {
        canvas.setTool(c.tool);
        drag({400, 260}, {100, 200});
        ASSERT_FALSE(document.items().isEmpty());
        EXPECT_EQ(document.items().back(), c.expected);
        EXPECT_FALSE(canvas.draft());
    }
    EXPECT_EQ(document.items().size(), 4);
}

TEST_F(CanvasViewTest, DraftFollowsTheDragAndStopsAtTheImageEdge)
{
    canvas.setTool(Tool::rect);
    mouse(QEvent::MouseButtonPress, {2800, 1700});
    // A press alone starts no draft; it takes a move.
    EXPECT_FALSE(canvas.draft());
    const QPointF beyond = canvas.imagePoint(QPointF(1199, 799));
    // Built by hand because mouse() takes image points, and this position is in the view's margin,
    // where imagePoint clamps to the corner (2880, 1800).
    QMouseEvent move(QEvent::MouseMove, QPointF(1199, 799), canvas.mapToGlobal(QPointF(1199, 799)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
    ASSERT_TRUE(canvas.draft());
    const auto& box = std::get<Annotation::Rect>(canvas.draft()->shape);
    EXPECT_EQ(box.rect.bottomRight(), beyond);
    EXPECT_EQ(beyond, QPointF(2880, 1800));
    EXPECT_TRUE(document.items().isEmpty());
}

TEST_F(CanvasViewTest, MarksTooSmallToMeanAnythingLeaveNoTrace)
{
    // The arrow is the tool a canvas starts with. At unit 2 a length of 5.5 is dropped and the 7
    // further down is kept, so the limit lies between them. The box is dropped for its width of
    // 2.5 although it is 50 high.
    drag({100, 100}, {105.5, 100});
    click({500, 500});
    canvas.setTool(Tool::rect);
    drag({100, 100}, {102.5, 150});
    EXPECT_TRUE(document.items().isEmpty());
    canvas.undo(); // nothing entered the history
    EXPECT_TRUE(document.items().isEmpty());

    canvas.setTool(Tool::arrow);
    drag({100, 100}, {107, 100});
    EXPECT_EQ(document.items().size(), 1);
}

TEST_F(CanvasViewTest, UndoStepsBackOneChangeAtATime)
{
    drag({100, 100}, {300, 300});
    drag({300, 100}, {100, 300});
    const QList<Annotation> two = document.items();
    // apply() takes the complete list, not additions: the two arrows are passed again along with
    // the two blurs, which gives 4 items and not 6.
    canvas.apply(two + QList<Annotation>{{Annotation::Blur{{0, 0, 50, 50}}}, {Annotation::Blur{{60, 0, 50, 50}}}});
    EXPECT_EQ(document.items().size(), 4);

    canvas.undo(); // the applied list is one step
    EXPECT_EQ(document.items(), two);
    canvas.undo();
    EXPECT_EQ(document.items().size(), 1);
    canvas.undo();
    EXPECT_TRUE(document.items().isEmpty());
    canvas.undo(); // only beeps
    EXPECT_TRUE(document.items().isEmpty());
}

TEST_F(CanvasViewTest, TypedTextIsTrimmedAndPlacedAtTheClick)
{
    canvas.setTool(Tool::text);
    click({700, 400});
    QLineEdit* field = textField();
    ASSERT_TRUE(field);
    EXPECT_TRUE(canvas.isEditingText());
    EXPECT_EQ(field->placeholderText(), L(S::textPlaceholder));
    EXPECT_EQ(field->pos(), view({700, 400}).toPoint());
    EXPECT_GE(field->width(), 160);
    // The text will be 20 × 2 = 40 image pixels high, and at the scale of 0.405556 that is 16.2,
    // so the field types in 16 pixels and looks like the finished text.
    EXPECT_EQ(field->font().pixelSize(), qRound(canvas.fit().scale * 20 * 2));
    EXPECT_TRUE(field->hasFocus());

    field->insert("  word  ");
    press(field, Qt::Key_Return);
    EXPECT_FALSE(canvas.isEditingText());
    ASSERT_EQ(document.items().size(), 1);
    EXPECT_EQ(document.items().front(), (Annotation{Annotation::Text{"word", {700, 400}, SystemColors::red, 40}}));
}

TEST_F(CanvasViewTest, FieldGrowsWhileTyping)
{
    canvas.setTool(Tool::text);
    click({100, 400});
    QLineEdit* field = textField();
    ASSERT_TRUE(field);
    const int height = field->height();
    field->insert(QString(60, 'W'));
    // The width has to cover the text and more than 24 points of room, so that the line does not
    // scroll inside the field.
    EXPECT_GT(field->width(), field->fontMetrics().horizontalAdvance(QString(60, 'W')) + 24);
    EXPECT_EQ(field->height(), height);
}

TEST_F(CanvasViewTest, EverythingThatEndsTypingCommitsTheText)
{
    const std::function<void()> enders[] = {
        [this] { press(textField(), Qt::Key_Tab); },
        [this] { click({1500, 1500}); },
        [this] { canvas.setTool(Tool::rect); },
        [this] { canvas.setFocus(); },
        [this] { EXPECT_TRUE(canvas.exportImage()); },
    };
    int expected = 0;
    for (const auto& end : enders) {
        SCOPED_TRACE(expected);
        // Chosen again in each round, because one of the enders leaves the box tool selected and a
        // click would then open no field.
        canvas.setTool(Tool::text);
        click({300, 300});
        ASSERT_TRUE(textField());
        textField()->insert("note");
        end();
        EXPECT_FALSE(canvas.isEditingText());
        EXPECT_EQ(document.items().size(), ++expected);
        EXPECT_FALSE(textField()); // a click that ends typing opens no new field
    }
}

TEST_F(CanvasViewTest, BlankTextAddsNothing)
{
    canvas.setTool(Tool::text);
    click({300, 300});
    textField()->insert("   ");
    press(textField(), Qt::Key_Return);
    EXPECT_FALSE(canvas.isEditingText());
    EXPECT_TRUE(document.items().isEmpty());
}

TEST_F(CanvasViewTest, TextTakesTheColourCurrentWhenCommitted)
{
    canvas.setTool(Tool::text);
    click({300, 300});
    textField()->insert("late");
    // A change of colour must not end typing, unlike a change of tool.
    document.setColor(SystemColors::green);
    EXPECT_TRUE(canvas.isEditingText());
    canvas.commitText();
    ASSERT_EQ(document.items().size(), 1);
    EXPECT_EQ(std::get<Annotation::Text>(document.items().front().shape).color, SystemColors::green);
}

TEST_F(CanvasViewTest, UndoWhileTypingRemovesOnlyTheTypedText)
{
    drag({100, 100}, {300, 300});
    canvas.setTool(Tool::text);
    click({500, 500});
    textField()->insert("gone");
    // Undo behaves as if the open field were committed first and one step then taken back: the
    // typed word goes and the arrow stays.
    canvas.undo();
    EXPECT_FALSE(canvas.isEditingText());
    EXPECT_EQ(document.items().size(), 1);
    EXPECT_TRUE(std::holds_alternative<Annotation::Arrow>(document.items().front().shape));

    click({500, 500}); // an empty field: closing it adds nothing, undo takes the arrow
    ASSERT_TRUE(canvas.isEditingText());
    canvas.undo();
    EXPECT_TRUE(document.items().isEmpty());
}

TEST_F(CanvasViewTest, SwitchingWindowsKeepsTheFieldOpen)
{
    canvas.setTool(Tool::text);
    click({300, 300});
    textField()->insert("kept");
    QWidget other;
    other.show();
    other.activateWindow();
    // The field loses the keyboard here as it does with canvas.setFocus(), which commits the text.
    // A switch to another window must not.
    ASSERT_TRUE(runUntil([&] { return other.isActiveWindow(); }));
    EXPECT_TRUE(canvas.isEditingText());
}

TEST_F(CanvasViewTest, CursorFollowsTheTool)
{
    EXPECT_EQ(canvas.cursor().shape(), Qt::CrossCursor);
    canvas.setTool(Tool::text);
    EXPECT_EQ(canvas.cursor().shape(), Qt::IBeamCursor);
    canvas.setTool(Tool::blur);
    EXPECT_EQ(canvas.cursor().shape(), Qt::CrossCursor);
}

TEST_F(CanvasViewTest, ExportLeavesTheDraftOut)
{
    drag({100, 100}, {900, 700});
    mouse(QEvent::MouseButtonPress, {1000, 1000});
    mouse(QEvent::MouseMove, {2000, 1500});
    ASSERT_TRUE(canvas.draft());
    const auto exported = canvas.exportImage();
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->size(), QSize(2880, 1800));
    // (1500, 1250) is halfway from (1000, 1000) to (2000, 1500), and (500, 400) is halfway from
    // (100, 100) to (900, 700).
    EXPECT_EQ(exported->pixelColor(1500, 1250), QColor(240, 240, 236)); // on the draft's shaft
    EXPECT_NE(exported->pixelColor(500, 400), QColor(240, 240, 236));   // on the committed arrow
}

}

namespace {

QImage stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Cells of 3 × 5 pixels in two colours: at (3, 0) the sum is 1 + 0, odd and dark; at (3, 5) it
    // is 1 + 1, even and light. The fine detail makes a change in the blur's squares visible.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x / 3 + y / 5) % 2 ? qRgb(20, 30, 40) : qRgb(230, 220, 200));
    return image;
}

// Only the pixels: the screen's grab carries no colour space, an export does.
QImage pixels(QImage image)
{
    // Images of different formats compare as unequal, so both sides are brought to one format
    // first.
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

}

// What the user sees is what every file saved from the editor shows; another editor of the same
// screenshot draws squares of its own.
TEST(CanvasViewBlur, TheScreenAndEveryExportOfAnEditorShowTheSameSquares)
{
    const QImage image = stripes(400, 300);
    const QRect region(20, 30, 300, 200);
    EditorDocument firstDocument;
    EditorDocument secondDocument;
    // The documents are declared before the canvases, so they outlive the canvases that work on
    // them.
    const auto editor = [&](EditorDocument& document) {
        auto canvas = std::make_unique<CanvasView>(document, image, 1);
        // Less the padding, 440 × 340 points remain for 400 × 300 pixels, so the scale is 1 and a
        // grabbed region can be compared with an exported one directly.
        canvas->resize(472, 372); // room for the image at its own size
        canvas->apply({{Annotation::Blur{QRectF(region)}}});
        return canvas;
    };
    const std::unique_ptr<CanvasView> first = editor(firstDocument);
    const QImage shown = pixels(first->grab().toImage());
    const QImage exported = pixels(*first->exportImage());
    // The arrow lies outside the region, which ends at (320, 230), so the next export can differ
    // there only if the squares were made anew.
    first->add({Annotation::Arrow{{350, 250}, {390, 290}, SystemColors::red, 3}});
    const QImage exportedAgain = pixels(*first->exportImage());

    const QPoint origin = first->fit().origin.toPoint();
    ASSERT_EQ(first->fit().scale, 1);
    EXPECT_EQ(shown.copy(region.translated(origin)), exported.copy(region));
    EXPECT_EQ(exportedAgain.copy(region), exported.copy(region));
    EXPECT_NE(pixels(*editor(secondDocument)->exportImage()).copy(region), exported.copy(region));
}
