/*
 * Measures contrast on pictures of a real editor window, once for each theme. SetUp applies the
 * palette and then builds the editor. The tests grab the window, cut out the rectangles of buttons
 * and segments, and compare the colours found there with the limits in Contrast. Text is held to
 * Contrast::text, symbols, segments and the focus ring to Contrast::control. A picture shows the
 * state at the time of the grab, so a new one is taken after each change of selection or focus.
 */
#include "editor/CanvasView.h"
#include "editor/EditorController.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorWindow.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "support/RenderedContrast.h"
#include "support/RunUntil.h"
#include "ui/Contrast.h"
#include "ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace RenderedContrast;

// An editor drawn in each theme, measured on the picture of its window.
class EditorContrast : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        Settings::setLanguage(Lang::en);
        QApplication::setPalette(GetParam().palette);
        QImage image(1200, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        editor = std::make_unique<EditorController>(LoadedImage {image, 1.0, 0});
        editor->show();
        // The focus test needs an active window, since no widget has the keyboard focus without
        // one.
        runUntil([this] { return editor->window().isActiveWindow(); });
    }

    void TearDown() override
    {
        // The editor goes first, so that the palette is put back with no editor left to restyle.
        editor.reset();
        QApplication::setPalette(lightTheme());
    }

    QImage picture() const { return windowPicture(editor->window()); }
    QRect area(const QWidget& widget) const { return placeIn(widget, editor->window()); }

    // What of a button is its title: inside its frame, past its icon.
    QRect titleArea(const QAbstractButton& button) const
    {
        // Behind a 16-pixel icon the title would start 3 + 16 + 8 = 27 pixels from the button's
        // left edge; without an icon it starts after the 3 of the frame.
        const int iconWidth = button.icon().isNull() ? 0 : button.iconSize().width() + 8;
        return area(button).adjusted(3 + iconWidth, 3, -3, -3);
    }

    static QList<QToolButton*> segments(const SegmentedControl& control)
    {
        return control.findChildren<QToolButton*>();
    }

    std::unique_ptr<EditorController> editor;
};

TEST_P(EditorContrast, EveryTitleReads)
{
    const QImage shown = picture();
    QList<QAbstractButton*> titled;
    for (QAbstractButton* button : editor->toolbar().findChildren<QAbstractButton*>())
        if (!button->text().isEmpty())
            titled << button;
    // The five tools, one of them selected, and auto-blur, link, copy and the tinted save.
    ASSERT_EQ(titled.size(), 9);
    for (const QAbstractButton* button : titled)
        EXPECT_GE(inkRatio(shown, titleArea(*button)), Contrast::text) << button->text().toStdString();
}

TEST_P(EditorContrast, TheSelectedSegmentStandsOutAndSoDoesEverySwatch)
{
    for (SegmentedControl* control : {editor->toolbar().toolControl(), editor->toolbar().colorControl()}) {
        SCOPED_TRACE(control->accessibleName().toStdString());
        // With two selections each segment, the first included, is measured at least once while it
        // is not selected.
        for (int selected : {0, 2}) {
            control->setSelectedIndex(selected);
            const QImage shown = picture();
            const QColor selectedGround = ground(shown, area(*segments(*control).at(selected)));
            for (int i = 0; i < control->count(); ++i) {
                const QRect segment = area(*segments(*control).at(i));
                if (i != selected) {
                    EXPECT_GE(Contrast::ratio(ground(shown, segment), selectedGround), Contrast::control) << i;
                }
                // A swatch, or a tool's symbol and title, against its segment.
                EXPECT_GE(inkRatio(shown, segment.adjusted(2, 2, -2, -2)), Contrast::control) << i;
            }
        }
    }
}

// The focused segment (the selected one: the keyboard's stop in its group) gets a ring that
// stands out from what is there without the focus; no other segment changes.
TEST_P(EditorContrast, TheFocusedSegmentIsRinged)
{
    for (SegmentedControl* control : {editor->toolbar().toolControl(), editor->toolbar().colorControl()}) {
        SCOPED_TRACE(control->accessibleName().toStdString());
        control->setSelectedIndex(2);
        // The keyboard is moved to the canvas before the first picture, after the selection is
        // made. The two pictures then differ by the focus alone.
        editor->canvas().setFocus(Qt::TabFocusReason);
        const QImage unfocused = picture();
        const QList<QToolButton*> all = segments(*control);
        all.at(2)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(all.at(2)->hasFocus());
        const QImage shown = picture();
        for (int i = 0; i < all.size(); ++i) {
            const QRect segment = area(*all.at(i));
            // A sample of 2 × 2 pixels in the middle of the top edge, where the ring runs: a
            // segment at x = 100 that is 30 wide is sampled from x = 114.
            const QRect ring(segment.left() + segment.width() / 2 - 1, segment.top(), 2, 2);
            // Compares the same spot with and without the focus; a ratio of exactly 1 means that
            // its brightness did not change.
            const double ratio = Contrast::ratio(ground(shown, ring), ground(unfocused, ring));
            if (i == 2)
                EXPECT_GE(ratio, Contrast::control) << i;
            else
                EXPECT_EQ(ratio, 1.0) << i;
        }
    }
}

// Names each instance after its theme. GoogleTest accepts only letters, digits and underscores
// there, so a theme's name has to keep to them.
INSTANTIATE_TEST_SUITE_P(Themes, EditorContrast, ::testing::ValuesIn(themes()),
                         [](const ::testing::TestParamInfo<Theme>& info) { return std::string(info.param.name); });

}
