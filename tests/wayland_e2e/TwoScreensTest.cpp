#include "DesktopFixture.h"

#include "support/RunUntil.h"

#include <QFile>
#include <QProcess>

#include <utility>

namespace {

// A second output beside the first, smaller and lower, in another colour: each screen's part
// of the desktop's picture is then told apart by its place, its size and its pixels.
const QString secondOutput = QStringLiteral("HEADLESS-2");
const QRect firstScreen(0, 0, 1280, 720);
const QRect secondScreen(1280, 120, 800, 600);
// wayvnc shows the first output; its pointer, mapped to another output, is stretched over it.
constexpr QSize vncFrame(1280, 720);

class WaylandTwoScreens : public DesktopFixture {
public:
    static void SetUpTestSuite()
    {
        DesktopFixture::SetUpTestSuite();
        if (!session().isRunning())
            return;
        session().run("swaymsg", {"create_output"});
        session().run("swaymsg", {"output", secondOutput, "resolution", "800x600", "position", "1280", "120", "bg",
                                  "#993366", "solid_color"});
        // The bars redraw for the new output; pictures are compared once the desktop is still.
        QImage last;
        runUntil([&] {
            const QImage now = session().screen();
            return std::exchange(last, now) == now && now.size() == QSize(2080, 720);
        }, 20000, 200);
    }

protected:
    static QString shotPath() { return session().home() + QStringLiteral("/shot.png"); }
    static QString toolPath() { return session().binDir() + QStringLiteral("/tavelin-capture"); }

    static QList<QRect> toolWindows()
    {
        QList<QRect> rects;
        for (const WaylandSession::Window& window : session().windows())
            if (window.appId == toolAppId)
                rects << window.rect;
        return rects;
    }
    // Where the VNC pointer must go to reach `at` on `output`, once it is mapped there.
    static QPoint pointerOn(const QString& output, QPoint at)
    {
        session().run("swaymsg", {"input", "type:pointer", "map_to_output", output});
        const QSize size = output == secondOutput ? secondScreen.size() : firstScreen.size();
        return QPoint(at.x() * vncFrame.width() / size.width(), at.y() * vncFrame.height() / size.height());
    }
};

TEST_F(WaylandTwoScreens, MainDisplayIsThePrimaryScreenAlone)
{
    QFile::remove(shotPath());
    const QImage primary = session().screen(QStringLiteral("HEADLESS-1"));
    ASSERT_EQ(session().run(toolPath(), {"-x", "-m", shotPath()}).exitCode, 0);
    EXPECT_TRUE(samePixels(QImage(shotPath()), primary));
}

// An overlay covers each screen; what is dragged or clicked on one is cut from that screen.
TEST_F(WaylandTwoScreens, InteractiveCoversEachScreenAndCutsFromTheOneUsed)
{
    const struct {
        const char* name;
        QString output;
        QPoint from; // in the output's own pixels
        QPoint to;
        QRect expected;
    } cases[] = {
        {"drag on the second", secondOutput, {100, 150}, {400, 450}, QRect(100, 150, 300, 300)},
        {"drag up to the second's corner", secondOutput, {500, 300}, {0, 0}, QRect(0, 0, 500, 300)},
        {"click on the second", secondOutput, {400, 300}, {400, 300}, QRect(QPoint(0, 0), secondScreen.size())},
        {"drag on the first", QStringLiteral("HEADLESS-1"), {100, 120}, {420, 360}, QRect(100, 120, 320, 240)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage screen = session().screen(c.output);
        QFile::remove(shotPath());
        auto tool = session().start(toolPath(), {"-i", "-x", shotPath()});
        ASSERT_TRUE(runUntil([] { return toolWindows().size() == 2; }, 20000, 50));
        EXPECT_TRUE(toolWindows().contains(firstScreen));
        EXPECT_TRUE(toolWindows().contains(secondScreen));

        const QPoint from = pointerOn(c.output, c.from);
        const QPoint to = pointerOn(c.output, c.to);
        if (from == to)
            session().input().click(from);
        else
            session().input().drag(from, to);

        ASSERT_TRUE(tool->waitForFinished(30000));
        ASSERT_EQ(tool->exitCode(), 0);
        EXPECT_TRUE(samePixels(QImage(shotPath()), screen.copy(c.expected)));
        ASSERT_TRUE(waitForNoWindow(toolAppId));
    }
}

// A desktop opens a new window on the output in use, here the smaller one: the size the
// editor asks for must fit there, so that the compositor can centre it whole.
TEST_F(WaylandTwoScreens, FloatingEditorFitsTheSmallerScreenItOpensOn)
{
    session().run("swaymsg", {"for_window [app_id=\"tavelin\" title=\"^Tavelin$\"] floating enable"});
    session().run("swaymsg", {"focus", "output", secondOutput});
    const auto tavelin = session().start(session().binDir() + "/tavelin", {});
    ASSERT_TRUE(runUntil([] { return session().trayHoldsAnIcon(); }, 20000, 50));
    EXPECT_EQ(session().run(session().binDir() + "/tavelin", {"--capture-full"}).exitCode, 0);
    ASSERT_TRUE(waitForWindow(programAppId, "Tavelin"));

    const WaylandSession::Window editor = *session().window(programAppId, "Tavelin");
    EXPECT_TRUE(editor.floating);
    EXPECT_TRUE(wholeAndCentredIn(editor.rect, session().workspaces().value(secondOutput)));
}

}
