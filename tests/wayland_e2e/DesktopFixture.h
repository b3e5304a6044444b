#pragma once

#include "support/SamePixels.h"
#include "support/WaylandSession.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

// One Wayland session for all the tests of a suite, with the compositor binding that a user of
// a desktop without the GlobalShortcuts portal would make: Ctrl+Shift+2 runs
// "tavelin --capture-area". Where the session cannot come up the tests are skipped, except in
// CI, where that is a failure.
class DesktopFixture : public ::testing::Test {
public:
    static WaylandSession& session() { return *s_session; }

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Waits for a window of `appId` (and `title`, when given) to be shown, or to be gone.
    static bool waitForWindow(const QString& appId, const QString& title = {});
    static bool waitForNoWindow(const QString& appId, const QString& title = {});
    // Whether a window (its rect, without the title bar) lies wholly in `area` and is centred
    // across it: where a compositor puts a floating window that fits.
    static testing::AssertionResult wholeAndCentredIn(const QRect& window, const QRect& area);
    static testing::AssertionResult samePixels(const QImage& actual, const QImage& expected)
    {
        return ::samePixels(actual, expected);
    }

    static inline const QString toolAppId = QStringLiteral("tavelin-capture");
    // The desktop file's name: desktops find the program's name and icon by it.
    static inline const QString programAppId = QStringLiteral("org.tavelin.Tavelin");

private:
    static inline std::unique_ptr<WaylandSession> s_session;
};
