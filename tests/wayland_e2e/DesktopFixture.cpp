/*
 * Keeps one Wayland session for the tests of a suite and waits on its windows. SetUpTestSuite()
 * creates it, SetUp() checks it before each test, and TearDownTestSuite() ends it; the waiting
 * functions poll it in between, every 50 ms for up to 20 seconds.
 */
#include "DesktopFixture.h"

#include "support/RunUntil.h"
#include "support/SessionRequired.h"

namespace {
constexpr int waitLimitMs = 20000;
constexpr int pollMs = 50;
}

void DesktopFixture::SetUpTestSuite()
{
    if (!s_session)
        s_session = std::make_unique<WaylandSession>(QStringLiteral("bindsym Ctrl+Shift+2 exec @BIN@/tavelin --capture-area\n"));
}

void DesktopFixture::TearDownTestSuite()
{
    s_session.reset();
}

void DesktopFixture::SetUp()
{
    REQUIRE_SESSION(*s_session, "Wayland");
}

bool DesktopFixture::waitForWindow(const QString& appId, const QString& title)
{
    return runUntil([&] { return session().window(appId, title).has_value(); }, waitLimitMs, pollMs);
}

bool DesktopFixture::waitForNoWindow(const QString& appId, const QString& title)
{
    return runUntil([&] { return !session().window(appId, title).has_value(); }, waitLimitMs, pollMs);
}

testing::AssertionResult DesktopFixture::wholeAndCentredIn(const QRect& window, const QRect& area)
{
    if (!area.contains(window))
        return testing::AssertionFailure() << "window " << window.x() << "," << window.y() << " " << window.width()
                                           << "x" << window.height() << " not inside the usable area";
    // One pixel of slack is for rounding: a window 801 wide in an area 1920 wide would belong at x
    // 559.5, so 559 and 560 both count as centred.
    if (std::abs(window.center().x() - area.center().x()) > 1)
        return testing::AssertionFailure() << "centre x " << window.center().x() << " instead of " << area.center().x();
    return testing::AssertionSuccess();
}
