/*
 * Shows toasts through Toast::show and examines the resulting widgets from outside, finding them
 * among the application's top-level windows by object name. A toast outlives the test that showed
 * it, so the fixture clears the screen after each test; otherwise the counts in the next one would
 * be off.
 */
#include "ui/Toast.h"

#include "support/RunUntil.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QList<QWidget*> visibleToasts()
{
    QList<QWidget*> toasts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "Toast" && widget->isVisible())
            toasts.append(widget);
    return toasts;
}

// The tests read the heading at index 0 and the detail at index 1, so they depend on the order of
// the labels in the toast.
QStringList texts(const QWidget& toast)
{
    QStringList texts;
    for (const QLabel* label : toast.findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

class ToastTest : public testing::Test {
protected:
    void TearDown() override
    {
        Toast::show("", "", 1ms); // replaces whatever a test left, then goes away itself
        EXPECT_TRUE(runUntil([] { return visibleToasts().isEmpty(); }));
    }
};

TEST_F(ToastTest, SitsCentredAboveTheBottomOfThePrimaryScreen)
{
    Toast::show("Link copied", "https://l.example/a1", 10min);
    const auto toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 1);
    const QWidget& toast = *toasts.front();
    EXPECT_EQ(texts(toast), QStringList({"Link copied", "https://l.example/a1"}));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = toast.geometry();
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
    // QRect::bottom() is the last row inside, hence the + 1 on both sides. On an area 600 high
    // starting at 0, the toast's bottom() must be 519, leaving 80 rows free.
    EXPECT_EQ(frame.bottom() + 1, area.bottom() + 1 - 80);
    EXPECT_LT(frame.width(), 460);
    EXPECT_GT(frame.height(), 12 + 2 + 12 + 14);
}

TEST_F(ToastTest, TakesNoClicksAndNoFocus)
{
    QWidget front;
    front.show();
    front.activateWindow();
    // The window has to be active beforehand, or the last check could not show that the toast left
    // the focus alone.
    ASSERT_TRUE(runUntil([&] { return front.isActiveWindow(); }));

    Toast::show("Link copied", "https://l.example/a1", 10min);
    const auto toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 1);
    const Qt::WindowFlags flags = toasts.front()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(toasts.front()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Lets a change of the active window arrive, if the toast caused one.
    runFor(50);
    EXPECT_EQ(QApplication::activeWindow(), &front);
}

TEST_F(ToastTest, LongDetailKeepsItsBeginningAndEndWithinTheWidth)
{
    const QString link = "https://l.example/" + QString(300, 'x') + "/the-end.png";
    Toast::show("Link copied", link, 10min);
    const auto toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_LE(toasts.front()->width(), 460);
    // The label's text itself is expected to be shortened in the middle, with an ellipsis (U+2026)
    // between the two ends.
    const QString shown = texts(*toasts.front()).value(1);
    EXPECT_TRUE(shown.startsWith("https://l.example/x"));
    EXPECT_TRUE(shown.endsWith("x/the-end.png"));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST_F(ToastTest, NewerToastReplacesTheOldOneAndKeepsItsOwnTime)
{
    Toast::show("first", "a", 50ms);
    Toast::show("second", "b", 10min);
    auto toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(texts(*toasts.front()).value(0), "second");

    // If the first toast's 50 ms still applied, the second would be gone by now.
    runFor(300); // the first toast's time is up long before this
    toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(texts(*toasts.front()).value(0), "second");

    // The reverse case: a short toast must not inherit the ten minutes of the one it replaces.
    Toast::show("third", "c", 50ms);
    EXPECT_TRUE(runUntil([] { return visibleToasts().isEmpty(); }));
}

}
