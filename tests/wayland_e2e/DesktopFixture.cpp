#include "DesktopFixture.h"

#include "support/RunUntil.h"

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
    if (s_session->isRunning())
        return;
    const std::string why = "no headless Wayland session: " + s_session->failure().toStdString();
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
        FAIL() << why;
    GTEST_SKIP() << why;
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
    if (std::abs(window.center().x() - area.center().x()) > 1)
        return testing::AssertionFailure() << "centre x " << window.center().x() << " instead of " << area.center().x();
    return testing::AssertionSuccess();
}
