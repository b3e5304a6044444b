/*
 * Checks what assistive technology is told through QAccessible once Accessibility::install() has
 * run: the roles, names and states of a segmented control, and which widgets count as windows. The
 * first test also presses a segment through its accessible action, and follows the result both in
 * the control's signal and in the accessible states.
 */
#include "ui/Accessibility.h"
#include "ui/SegmentedControl.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A choice of segments is a named group of radio buttons, one checked, that "press" picks.
TEST(Accessibility, SegmentsAreRadioButtonsOfANamedGroup)
{
    Accessibility::install();
    SegmentedControl control(QStringLiteral("Colour"));
    QList<QToolButton*> segments;
    // Red and Blue pass an empty second string and their name as the fourth argument; Black passes
    // a second string and no fourth. Both ways must yield the names compared below.
    for (const char* name : {"Red", "Blue"})
        segments << control.addSegment(QIcon(), QString(), QStringLiteral("Colour"), QString::fromLatin1(name));
    segments << control.addSegment(QIcon(), QStringLiteral("Black"), QStringLiteral("Colour"));
    control.setSelectedIndex(0);
    // -1 is no segment's index, so finding 1 later shows that the press made the signal fire.
    int picked = -1;
    QObject::connect(&control, &SegmentedControl::selectionChanged, [&](int index) { picked = index; });

    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&control);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Colour");
    // This has to stop the test when it fails, because child(1) is dereferenced further down.
    ASSERT_EQ(group->childCount(), 3);
    QStringList names;
    for (int i = 0; i < group->childCount(); ++i) {
        QAccessibleInterface* segment = group->child(i);
        EXPECT_EQ(segment->role(), QAccessible::RadioButton);
        EXPECT_TRUE(segment->state().checkable);
        EXPECT_EQ(segment->state().checked, i == 0);
        names << segment->text(QAccessible::Name);
    }
    EXPECT_EQ(names, QStringList({"Red", "Blue", "Black"}));

    QAccessibleActionInterface* actions = group->child(1)->actionInterface();
    ASSERT_TRUE(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(group->child(1)->state().checked);
    EXPECT_FALSE(group->child(0)->state().checked);
}

// The popup has no parent either, so being top-level must not be enough to make a widget a window.
TEST(Accessibility, PlainTopLevelWidgetsAreWindowsAndNothingElseIs)
{
    Accessibility::install();
    QWidget window;
    QWidget inside(&window);
    QWidget popup(nullptr, Qt::Popup);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    EXPECT_NE(QAccessible::queryAccessibleInterface(&inside)->role(), QAccessible::Window);
    EXPECT_NE(QAccessible::queryAccessibleInterface(&popup)->role(), QAccessible::Window);
}

}
