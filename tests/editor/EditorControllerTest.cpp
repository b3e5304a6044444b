/*
 * Runs whole editors from opening a file to saving, copying, sharing or closing, and checks
 * window, document, clipboard, disk and alerts. EditorTest writes a picture into a temporary
 * folder and opens it; because a worker reads the file, the fixture waits until the list of open
 * editors has grown. Keys go to the focused widget and mouse events to the canvas, both delivered
 * at once, while uploads, auto-blur and alerts for failed opening are awaited with runUntil.
 * LinkTest adds a local server and a key. The list of editors, the settings and the clipboard are
 * shared by the tests, so SetUp and TearDown bring them to a known state.
 */
#include "editor/EditorController.h"

#include "settings/Storage.h"
#include "editor/CanvasView.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorWindow.h"
#include "redact/ReaderProcess.h"
#include "ui/SegmentedControl.h"
#include "settings/KeyCodes.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settings/TokenStore.h"
#include "settingswindow/SettingsWindow.h"
#include "support/ChildEnded.h"
#include "support/LinkServer.h"
#include "support/RawPeer.h"
#include "support/RunUntil.h"
#include "support/SmallDisk.h"
#include "support/TestHome.h"
#include "ui/OutsideText.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

TEST(EditorWindowSize, FollowsTheImageAndTheScreen)
{
    struct Case {
        QSizeF points;
        std::optional<QRect> frame;
        QSize expected;
    };
    // In the second case the window may be 0.9 × 944 = 849.6 high. Less 80 for toolbar and
    // padding, 769.6 remain for the image, which scales it by 0.855; its width becomes 1231.4, and
    // with 32 of padding the window is 1263 wide. Small images meet the lower bounds of 1080 and
    // 368. The last case has no screen to go by: 810 − 80 = 730 high, so 1095 + 32 = 1127 wide.
    const Case cases[] = {
        {{1000, 600}, QRect(0, 0, 1512, 944), {1080, 680}},
        {{1440, 900}, QRect(0, 0, 1512, 944), {1263, 850}},
        {{100, 50}, QRect(0, 0, 1512, 944), {1080, 368}},
        {{400, 5000}, QRect(0, 0, 1512, 944), {1080, 850}}, // height: 0.9 × 944 − 80 + 32 + 48
        {{1000, 600}, std::nullopt, {1080, 680}},
        {{3000, 2000}, std::nullopt, {1127, 810}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points.width() << "x" << c.points.height());
        EXPECT_EQ(EditorController::contentSize(c.points, c.frame), c.expected);
    }
}

// The window with its frame stays inside the free area of small screens (1024 × 768 with a
// panel; 1920 × 1080 at 200 %, 960 × 540 points) and is centred there, frame included; the
// minimum size gives way when it must.
TEST(EditorPlacement, WindowAndFrameFitTheScreenAndAreCentred)
{
    // A sample frame with a tall title bar. It is not passed to place(), so the room that place()
    // leaves on its own has to cover it.
    const QMargins frame(4, 32, 4, 4);
    const struct {
        QRect area;
        QSize content;
        QSize minimum;
    } cases[] = {
        {QRect(0, 24, 1024, 744), {1080, 680}, {1080, 320}},
        {QRect(0, 0, 960, 540), {1080, 850}, {1080, 320}},
        {QRect(1920, 0, 1512, 944), {1080, 680}, {1080, 320}}, // a second screen; room enough
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        const auto placed = EditorController::place(c.content, c.minimum, c.area);
        const QRect outer = placed.geometry.marginsAdded(frame);
        EXPECT_TRUE(c.area.contains(outer));
        // QRect::center() works in whole numbers, so an odd remainder may put the centres one
        // point apart.
        EXPECT_LE(std::abs(outer.center().x() - c.area.center().x()), 1);
        EXPECT_LE(std::abs(outer.center().y() - c.area.center().y()), 1);
        // Qt enlarges a window to its minimum size. A minimum left at 1080 would push the window
        // out of an area 960 wide.
        EXPECT_TRUE(placed.minimum.width() <= placed.geometry.width() && placed.minimum.height() <= placed.geometry.height());
        // Only the 1512-wide area has room for the content at its full size; the other two are
        // narrower than 1080 and have to shrink it.
        if (c.area.width() > 1200) {
            EXPECT_EQ(placed.geometry.size(), c.content);
        }
    }
}

// Writes `image` as a PNG into a temporary folder and opens it in an editor.
class EditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        Settings::setLanguage(Lang::en);
        Settings::setSaveFolder(QUrl::fromLocalFile(folder.filePath("shots")));
        // A marker: where a test finds this text again at its end, nothing was copied.
        QGuiApplication::clipboard()->setText("before");
    }

    void TearDown() override
    {
        // Also closes what a failed test left open, such as alerts, toasts and the settings
        // window.
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        // The list of editors outlives a test, so one that is still closing would upset the counts
        // of the next test.
        runUntil([] { return EditorController::openEditors().isEmpty(); });
    }

    QString writeImage(const QImage& image, const QString& name = "shot.png")
    {
        const QString path = folder.filePath(name);
        image.save(path);
        return path;
    }

    // Without text the page is plain white, and the auto-blur test relies on nothing being found
    // there. The font size is fixed in pixels, so the text does not depend on the screen's
    // resolution.
    static QImage page(const QString& text = QString())
    {
        QImage image(1200, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font("DejaVu Sans");
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(60, 150, text);
        return image;
    }

    // Opening reads the file on a worker: the editor appears a little later.
    static void waitForEditors(qsizetype count)
    {
        EXPECT_TRUE(runUntil([count] { return EditorController::openEditors().size() == count; }));
    }

    EditorController& openEditor(const QImage& image = page())
    {
        // Counted before opening, so that the wait also works while other editors are open.
        const qsizetype before = EditorController::openEditors().size();
        EditorController::open(QUrl::fromLocalFile(writeImage(image)), false);
        waitForEditors(before + 1);
        // New editors are added at the end of the list. The reference is good only while the
        // editor is open.
        EditorController& editor = *EditorController::openEditors().back();
        runUntil([&] { return editor.window().isActiveWindow(); });
        return editor;
    }

    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        // Goes to the focused widget, as a real key would, so a test needs an active window. A
        // failed assertion here ends only this helper, not the test that called it.
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &event);
    }

    static void mouse(CanvasView& canvas, QEvent::Type type, const QPointF& imagePoint)
    {
        // Mapped through the current fit, so tests can give positions in image pixels whatever
        // size the window has got.
        const CanvasView::Fit fit = canvas.fit();
        const QPointF at = fit.origin + imagePoint * fit.scale;
        QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    }

    static void drawArrow(CanvasView& canvas)
    {
        // The shaft passes (250, 200), halfway between the ends; the test of saving looks for it
        // at that pixel.
        mouse(canvas, QEvent::MouseButtonPress, {100, 100});
        mouse(canvas, QEvent::MouseMove, {400, 300});
        mouse(canvas, QEvent::MouseButtonRelease, {400, 300});
    }

    static QList<QMessageBox*> sheets(const EditorController& editor)
    {
        // Invisible boxes are left out: an alert that has been answered may remain a child of the
        // window for a while.
        QList<QMessageBox*> shown;
        for (QMessageBox* box : editor.window().findChildren<QMessageBox*>())
            if (box->isVisible())
                shown.append(box);
        return shown;
    }

    // Compares the pointer and never follows it, so it may be asked about an editor that has
    // already been deleted.
    static bool isOpen(const EditorController* editor)
    {
        return EditorController::openEditors().contains(editor);
    }

    QTemporaryDir folder;
};

// Each is refused at once, without a read that could wait: a pipe would block its reader until
// something writes to it.
TEST_F(EditorTest, WhatCannotBeOpenedIsReportedAndKept)
{
    const QString noImage = folder.filePath("broken.png");
    QFile file(noImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image at all");
    file.close();
    const QString pipe = folder.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString subfolder = folder.filePath("folder.png");
    ASSERT_TRUE(QDir().mkpath(subfolder));

    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {noImage, L(S::openNotImage)},
        {pipe, L(S::openNotRegular)},
        {subfolder, L(S::openNotRegular)},
        {folder.filePath("missing.png"), QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Opened as a capture, a file is deleted once its editor appears, as the next test shows.
        // A refused one has to stay on the disk.
        EditorController::open(QUrl::fromLocalFile(c.path), true);
        // The alert appears from the event loop once the attempt has failed, so it is awaited and
        // not expected right after open().
        ASSERT_TRUE(runUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        EXPECT_EQ(alert->text(), L(S::openFailed));
        // Which file, and why.
        EXPECT_EQ(alert->informativeText(), c.path + ": " + c.reason);
        EXPECT_EQ(alert->windowModality(), Qt::ApplicationModal);
        alert->accept();
        EXPECT_TRUE(runUntil([] { return !QApplication::activeModalWidget(); }));
        // Holds for both kinds of case: the three paths that existed still do, and the missing one
        // was not created.
        EXPECT_EQ(QFileInfo::exists(c.path), c.path != folder.filePath("missing.png"));
        EXPECT_TRUE(EditorController::openEditors().isEmpty());
    }
}

TEST_F(EditorTest, OpeningACaptureDeletesItsFileAndShowsTheEditor)
{
    const QString path = writeImage(page(), "capture.png");
    EditorController::open(QUrl::fromLocalFile(path), true);
    waitForEditors(1);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(EditorController::openEditors().size(), 1);
    const EditorWindow& window = EditorController::openEditors().front()->window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Tavelin");
    EXPECT_EQ(window.minimumSize(), QSize(1080, 320));
    EXPECT_TRUE(runUntil([&] { return EditorController::openEditors().front()->canvas().hasFocus(); }));
}

TEST_F(EditorTest, ToolbarHoldsItsControlsInOrder)
{
    const EditorController& editor = openEditor();
    const EditorToolbar& toolbar = editor.toolbar();
    EXPECT_EQ(toolbar.height(), 48);
    const auto* row = qobject_cast<QHBoxLayout*>(toolbar.layout());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->spacing(), 10);
    EXPECT_EQ(row->contentsMargins(), QMargins(12, 0, 12, 0));

    QStringList order;
    for (int i = 0; i < row->count(); ++i) {
        QWidget* widget = row->itemAt(i)->widget();
        // An item without a widget is the stretch between the groups. A widget without a tooltip,
        // here the two segmented controls, is listed by its class name.
        order.append(!widget ? "space" : widget->toolTip().isEmpty() ? widget->metaObject()->className() : widget->toolTip());
    }
    // Keys named as a Linux keyboard names them.
    EXPECT_EQ(order, QStringList({"SegmentedControl", "SegmentedControl", "space", L(S::autoBlurTip),
                                  L(S::undoTip, "Ctrl+Z"), L(S::linkTip, "Ctrl+L"), L(S::copyTip, "Ctrl+C"),
                                  L(S::saveTip, "Ctrl+S")}));

    QStringList tools;
    for (QToolButton* segment : toolbar.toolControl()->findChildren<QToolButton*>())
        tools.append(segment->text() + " / " + segment->toolTip());
    EXPECT_EQ(tools, QStringList({"Arrow / Arrow (A)", "Box / Box (R)", "Text / Text (T)", "Highlight / Highlight (H)",
                                  "Blur / Blur (B)"}));
    EXPECT_EQ(toolbar.colorControl()->count(), 6);
    EXPECT_EQ(toolbar.toolControl()->selectedIndex(), 0);
    EXPECT_EQ(toolbar.colorControl()->selectedIndex(), 0);
    EXPECT_EQ(toolbar.button(EditorAction::autoBlur)->text(), L(S::autoBlur));
    EXPECT_EQ(toolbar.button(EditorAction::link)->text(), L(S::link));
}

TEST_F(EditorTest, EveryControlGetsItsFullWidthInEveryLanguage)
{
    for (const Lang lang : {Lang::uk, Lang::en, Lang::ru}) {
        SCOPED_TRACE(rawValue(lang).toStdString());
        Settings::setLanguage(lang);
        EditorController& editor = openEditor();
        // A widget has its final width only after the pending layout events have been handled.
        QApplication::processEvents();
        for (QAbstractButton* control : editor.toolbar().findChildren<QAbstractButton*>())
            EXPECT_GE(control->width(), control->sizeHint().width()) << control->text().toStdString();
        editor.window().close();
        runUntil([] { return EditorController::openEditors().isEmpty(); });
    }
}

TEST_F(EditorTest, ColourSegmentsSetTheCanvasColour)
{
    EditorController& editor = openEditor();
    SegmentedControl& colors = *editor.toolbar().colorControl();
    colors.findChildren<QToolButton*>().at(4)->click();
    EXPECT_EQ(editor.document().color(), EditorController::colors().at(4));
    EXPECT_EQ(EditorController::colors().at(5), QColor(Qt::black));
}

// Tab goes from the canvas through every toolbar control in order and back, Shift+Tab the
// other way; a choice of segments is one stop, at its selected segment, where the arrow keys
// move the choice. The editor's keys work wherever the focus is.
TEST_F(EditorTest, KeyboardReachesEveryToolbarControl)
{
    EditorController& editor = openEditor();
    ASSERT_TRUE(runUntil([&] { return editor.canvas().hasFocus(); }));
    const EditorToolbar& toolbar = editor.toolbar();
    const auto segment = [](const SegmentedControl* control, int index) {
        return control->findChildren<QToolButton*>().at(index);
    };
    // Selecting the fourth tool makes the first stop differ from the first segment, so a Tab order
    // that ignores the selection would be noticed.
    editor.select(Tool::highlight);
    // One stop for each segmented control, then five buttons, then the canvas again: eight presses
    // of Tab go once round.
    QList<QWidget*> expected{segment(toolbar.toolControl(), 3), segment(toolbar.colorControl(), 0)};
    for (const EditorAction action : {EditorAction::autoBlur, EditorAction::undo, EditorAction::link,
                                      EditorAction::copy, EditorAction::save})
        expected << toolbar.button(action);
    expected << &editor.canvas();

    QList<QWidget*> reached;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        press(Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    EXPECT_EQ(reached, expected);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab. The focus is on the canvas now, so
    // one step back is the last button.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), toolbar.button(EditorAction::save));

    // The moves build on each other: the tool goes from 3 to 4 and back to 3, the colour from 0 to
    // 1. The checks after the loop expect exactly that end state.
    const struct {
        QToolButton* start;
        int key;
        QToolButton* end;
    } moves[] = {
        {segment(toolbar.toolControl(), 3), Qt::Key_Right, segment(toolbar.toolControl(), 4)},
        {segment(toolbar.toolControl(), 4), Qt::Key_Left, segment(toolbar.toolControl(), 3)},
        {segment(toolbar.colorControl(), 0), Qt::Key_Right, segment(toolbar.colorControl(), 1)},
    };
    for (const auto& [start, key, end] : moves) {
        start->setFocus(Qt::TabFocusReason);
        press(key);
        EXPECT_TRUE(end->hasFocus());
        EXPECT_TRUE(end->isChecked());
    }
    EXPECT_EQ(editor.document().tool(), Tool::highlight);
    EXPECT_EQ(editor.document().color(), EditorController::colors().at(1));

    // The focus is still on a colour segment here. The next letter is sent from the canvas, so
    // both places are covered.
    press(Qt::Key_B);
    EXPECT_EQ(editor.document().tool(), Tool::blur);
    editor.canvas().setFocus(Qt::TabFocusReason);
    press(Qt::Key_R);
    EXPECT_EQ(editor.document().tool(), Tool::rect);
}

// Space and Return act on the focused control as a click would, and the focus stays there for
// the next Tab.
TEST_F(EditorTest, SpaceAndReturnActOnTheFocusedControl)
{
    EditorController& editor = openEditor();
    drawArrow(editor.canvas());
    ASSERT_EQ(editor.document().items().size(), 1);
    const EditorToolbar& toolbar = editor.toolbar();
    const auto segment = [](const SegmentedControl* control, int index) {
        return control->findChildren<QToolButton*>().at(index);
    };
    // The order matters: the focused control must differ from the current choice for its check to
    // prove anything, and undo needs the arrow drawn above.
    const struct {
        QAbstractButton* control;
        int key;
        std::function<bool()> acted;
    } cases[] = {
        {segment(toolbar.colorControl(), 3), Qt::Key_Return,
         [&] { return editor.document().color() == EditorController::colors().at(3); }},
        {segment(toolbar.colorControl(), 5), Qt::Key_Space,
         [&] { return editor.document().color() == EditorController::colors().at(5); }},
        {segment(toolbar.toolControl(), 4), Qt::Key_Space, [&] { return editor.document().tool() == Tool::blur; }},
        {segment(toolbar.toolControl(), 2), Qt::Key_Enter, [&] { return editor.document().tool() == Tool::text; }},
        {toolbar.button(EditorAction::undo), Qt::Key_Return, [&] { return editor.document().items().isEmpty(); }},
    };
    for (const auto& [control, key, acted] : cases) {
        SCOPED_TRACE(control->accessibleName().toStdString());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        press(key);
        // A Qt button is clicked by Space on its release, so the press alone would not be a
        // complete keystroke.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &release);
        EXPECT_TRUE(acted());
        EXPECT_TRUE(control->hasFocus());
        if (control->isCheckable()) {
            EXPECT_TRUE(control->isChecked());
        }
    }
    // Kept out of the loop because copying closes the editor, after which the loop's checks on the
    // control would touch a deleted widget.
    QAbstractButton* copy = toolbar.button(EditorAction::copy);
    copy->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_FALSE(isOpen(&editor));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
}

TEST_F(EditorTest, LettersSelectToolsByKeyPosition)
{
    EditorController& editor = openEditor();
    // The arrow comes last because it is already selected when the editor opens; pressed first, it
    // would prove nothing.
    const std::pair<int, Tool> keys[] = {
        {Qt::Key_R, Tool::rect}, {Qt::Key_T, Tool::text}, {Qt::Key_H, Tool::highlight},
        {Qt::Key_B, Tool::blur}, {Qt::Key_A, Tool::arrow},
    };
    for (const auto& [key, tool] : keys) {
        press(key);
        EXPECT_EQ(editor.document().tool(), tool);
        EXPECT_EQ(editor.toolbar().toolControl()->selectedIndex(), rawValue(tool));
    }
}

TEST_F(EditorTest, KeysWorkByPositionWhateverTheLayout)
{
    EditorController* editor = &openEditor();
    // What a Ukrainian layout reports for the keys that bear B, T and S on a US keyboard: Qt
    // names a letter key by its upper-case character.
    const auto pressAt = [](quint32 keyCode, int key, const QString& text, Qt::KeyboardModifiers modifiers) {
        // The native scan code carries the key's position, while the key and the text carry what
        // the layout makes of it. The editor has to go by the position: 0x0418 is the letter И,
        // which names no tool.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, *KeyCodes::x11Keycode(keyCode), 0, 0, text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    pressAt(11, 0x0418, QStringLiteral("и"), Qt::NoModifier);
    EXPECT_EQ(editor->document().tool(), Tool::blur);
    pressAt(17, 0x0415, QStringLiteral("е"), Qt::NoModifier);
    EXPECT_EQ(editor->document().tool(), Tool::text);
    pressAt(1, 0x0406, QString(), Qt::ControlModifier);
    EXPECT_FALSE(isOpen(editor));
    EXPECT_EQ(QDir(folder.filePath("shots")).entryList({"*.png"}).size(), 1);
}

TEST_F(EditorTest, UndoKeysAndCommandsWithOtherModifiersLeftAlone)
{
    EditorController& editor = openEditor();
    drawArrow(editor.canvas());
    drawArrow(editor.canvas());
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // not a command: nothing happens
    EXPECT_EQ(editor.document().items().size(), 2);
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(isOpen(&editor));
    // Passes when the folder was never created and also when it exists but is empty; in both cases
    // nothing was saved.
    EXPECT_FALSE(QDir(folder.filePath("shots")).exists() && !QDir(folder.filePath("shots")).isEmpty());

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.document().items().size(), 1);
    // Backspace and Delete are further keys for undo, next to Ctrl+Z.
    press(Qt::Key_Backspace);
    EXPECT_TRUE(editor.document().items().isEmpty());
    press(Qt::Key_Delete); // nothing left: a beep
    EXPECT_TRUE(isOpen(&editor));
}

TEST_F(EditorTest, EveryKeyGoesToAnOpenTextField)
{
    EditorController& editor = openEditor();
    press(Qt::Key_T);
    mouse(editor.canvas(), QEvent::MouseButtonPress, {300, 300});
    mouse(editor.canvas(), QEvent::MouseButtonRelease, {300, 300});
    ASSERT_TRUE(editor.canvas().isEditingText());
    // Without an open field R would choose the box tool, and Escape or Ctrl+W would close the
    // editor. The letter's text is passed along because a line edit inserts the event's text, not
    // its key.
    press(Qt::Key_R, Qt::NoModifier, "r");
    press(Qt::Key_Escape);
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(editor.document().tool(), Tool::text);
    EXPECT_TRUE(isOpen(&editor));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "r");
}

TEST_F(EditorTest, EscapeAndCommandWCloseWithoutSaving)
{
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_W, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        // A fresh editor for each key, since the key before has closed its own.
        EditorController* editor = &openEditor();
        drawArrow(editor->canvas());
        press(key, modifiers);
        EXPECT_FALSE(isOpen(editor));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    }
}

TEST_F(EditorTest, SaveWritesThePngCopiesItAndCloses)
{
    EditorController* editor = &openEditor();
    drawArrow(editor->canvas());
    // Writing, copying and closing are finished when the key event returns, so the checks below
    // need no wait.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(isOpen(editor));

    const QStringList saved = QDir(folder.filePath("shots")).entryList({"*.png"});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.front().startsWith(L(S::filePrefix) + " "));
    const QImage written(folder.filePath("shots/" + saved.front()));
    EXPECT_EQ(written.size(), QSize(1200, 500));
    EXPECT_NE(written.pixelColor(250, 200), QColor(Qt::white)); // the arrow is in it
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
}

// The saved file says what the capture said: at 1.5× and 1.25× that is not the whole-number
// unit the editor draws with (108 dpi would come back as 144, 90 as 72).
TEST_F(EditorTest, SavedFileKeepsTheCapturesResolution)
{
    // A metre has 1 / 0.0254 inches: 90 dpi is 90 / 0.0254 = 3543.3 dots per metre, stored as
    // 3543. The comparison is made in this unit, so no second rounding comes in.
    for (const int dotsPerMetre : {2835, 3543, 4252, 5669}) { // 72, 90, 108, 144 dpi
        SCOPED_TRACE(dotsPerMetre);
        QImage capture = page();
        capture.setDotsPerMeterX(dotsPerMetre);
        capture.setDotsPerMeterY(dotsPerMetre);
        EditorController* editor = &openEditor(capture);
        press(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(isOpen(editor));

        QDir shots(folder.filePath("shots"));
        const QStringList saved = shots.entryList({"*.png"});
        ASSERT_EQ(saved.size(), 1);
        const QImage written(shots.filePath(saved.front()));
        EXPECT_EQ(written.dotsPerMeterX(), dotsPerMetre);
        EXPECT_EQ(written.dotsPerMeterY(), dotsPerMetre);
        // Removed so that the next round again finds exactly one file.
        EXPECT_TRUE(shots.remove(saved.front()));
    }
}

// Two saves in one second: the second goes beside the first, which stays as it was.
TEST_F(EditorTest, SecondSaveInTheSameSecondKeepsTheFirst)
{
    for (int i = 0; i < 2; ++i) {
        EditorController* editor = &openEditor();
        drawArrow(editor->canvas());
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(isOpen(editor));
    }
    EXPECT_EQ(QDir(folder.filePath("shots")).entryList({"*.png"}).size(), 2);
}

TEST_F(EditorTest, SaveIntoAFolderThatCannotBeWrittenKeepsEverything)
{
    // A file where the folder should be: no write can succeed there, whoever runs the test.
    const QString blocked = folder.filePath("blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Settings::setSaveFolder(QUrl::fromLocalFile(blocked));

    EditorController* editor = &openEditor();
    editor->save();
    EXPECT_TRUE(isOpen(editor));
    ASSERT_EQ(sheets(*editor).size(), 1);
    // Says in the user's language that nothing was saved, and where; then the system's reason.
    EXPECT_EQ(sheets(*editor).front()->text(), L(S::saveFailed, blocked));
    EXPECT_FALSE(sheets(*editor).front()->informativeText().isEmpty());
    EXPECT_EQ(sheets(*editor).front()->windowModality(), Qt::WindowModal);
    // A failed save must not copy either: the marker from SetUp is still there.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

// Noise compresses to several times the small disk's size: the write fills it part-way.
TEST_F(EditorTest, SaveOntoAFullDiskSaysWhyAndKeepsTheEditor)
{
    SmallDisk disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    Settings::setSaveFolder(QUrl::fromLocalFile(disk.path()));
    QImage noise(300, 200, QImage::Format_RGB32);
    // The fixed seed gives the same noise, and so the same file size, in each run.
    QRandomGenerator random(16);
    // One 32-bit number fills one RGB32 pixel, so a line takes as many numbers as the image is
    // wide. Going line by line does not depend on how the lines are laid out in memory.
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());

    EditorController* editor = &openEditor(noise);
    editor->save();
    EXPECT_TRUE(isOpen(editor));
    ASSERT_EQ(sheets(*editor).size(), 1);
    EXPECT_EQ(sheets(*editor).front()->text(), L(S::saveFailed, disk.path()));
    EXPECT_EQ(sheets(*editor).front()->informativeText(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    // Hidden files are listed too, so a partly written or temporary file left behind would be
    // found.
    EXPECT_TRUE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    // The disk is destroyed at the end of this body, before TearDown runs, so the editor is closed
    // while the disk is still there.
    editor->window().close();
}

TEST_F(EditorTest, CopyPutsTheImageOnTheClipboardAndCloses)
{
    EditorController* editor = &openEditor();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(isOpen(editor));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(data->hasFormat("image/png"));
    EXPECT_TRUE(data->hasFormat("image/tiff"));
}

TEST_F(EditorTest, LinkWithoutAServerAsksForSettings)
{
    Settings::setShareServer("");
    EditorController& editor = openEditor();
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(sheets(editor).size(), 1);
    EXPECT_EQ(sheets(editor).front()->text(), L(S::shareNotConfigured));
    sheets(editor).front()->accept();
    // The window pointer can still be null until the settings are first shown, so it is tested
    // before isVisible().
    EXPECT_TRUE(runUntil([] {
        QWidget* window = SettingsWindowController::shared().window();
        return window && window->isVisible();
    }));
    SettingsWindowController::shared().window()->close();
}

class LinkTest : public EditorTest {
protected:
    void configure(const LinkServer& server)
    {
        Settings::setShareServer(server.address());
        ASSERT_TRUE(Settings::setShareToken("key").ok());
    }

    // Toasts are windows of their own and not children of the editor, so they can be found after
    // the editor has closed.
    static QList<QWidget*> toasts()
    {
        QList<QWidget*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "Toast" && widget->isVisible())
                shown.append(widget);
        return shown;
    }
};

LinkServer::Handler answering(int status, std::string body)
{
    return [=](const httplib::Request& request, httplib::Response& response) {
        // An upload is preceded by a request without a body, which gets an empty 200. Only the
        // request that carries data gets the status and body under test.
        response.status = request.body.empty() ? 200 : status;
        response.set_content(request.body.empty() ? "" : body, "application/json");
    };
}

TEST_F(LinkTest, UploadedLinkIsCopiedAndShown)
{
    LinkServer server(answering(200, R"({"url":"https://l.example/x1"})"));
    configure(server);
    EditorController* editor = &openEditor();
    press(Qt::Key_L, Qt::ControlModifier);
    press(Qt::Key_L, Qt::ControlModifier); // the button is busy: no second upload
    // Looked at before the event loop runs again, while the upload is still under way.
    EXPECT_FALSE(editor->toolbar().button(EditorAction::link)->isEnabled());
    EXPECT_EQ(editor->toolbar().button(EditorAction::link)->text(), L(S::uploading));

    ASSERT_TRUE(runUntil([&] { return !isOpen(editor); }, 15000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://l.example/x1");
    // The clipboard holds the address alone, unlike after a copy, which puts the picture there.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
    const auto shown = toasts();
    ASSERT_EQ(shown.size(), 1);
    QStringList texts;
    for (const QLabel* label : shown.front()->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_EQ(texts, QStringList({L(S::linkCopied), "https://l.example/x1"}));
    // One upload makes two requests, so a larger number would mean that the second Ctrl+L had
    // started another.
    EXPECT_EQ(server.received().size(), 2u);
}

TEST_F(LinkTest, RefusedKeyIsExplainedAndTheButtonIsReadyAgain)
{
    // Answers 401 to whatever arrives; the editor has to turn that into the wrongKey text, set
    // inside the uploadFailed message.
    LinkServer server([](const httplib::Request&, httplib::Response& response) { response.status = 401; });
    configure(server);
    EditorController& editor = openEditor();
    editor.shareLink();
    ASSERT_TRUE(runUntil([&] { return !sheets(editor).isEmpty(); }, 15000));
    EXPECT_EQ(sheets(editor).front()->text(), L(S::uploadFailed, L(S::wrongKey)));
    EXPECT_TRUE(editor.toolbar().button(EditorAction::link)->isEnabled());
    EXPECT_EQ(editor.toolbar().button(EditorAction::link)->text(), L(S::link));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST_F(LinkTest, BrokenServerLeavesTheLinkButtonReadyWithAReadableError)
{
    for (const QByteArray& answer : {QByteArray(), QByteArray("\x16\x03 no HTTP here\r\n\r\n")}) {
        // A new peer for each answer, with its address set anew, since the server setting still
        // points at the peer before it.
        RawPeer peer(answer);
        Settings::setShareServer(peer.address());
        ASSERT_TRUE(Settings::setShareToken("key").ok());
        EditorController& editor = openEditor();
        editor.shareLink();
        ASSERT_TRUE(runUntil([&] { return !sheets(editor).isEmpty(); }, 15000));
        const QString text = sheets(editor).front()->text();
        // With an empty argument uploadFailed gives the fixed part of the message. The alert must
        // begin with it and be longer, so some reason has to follow.
        EXPECT_TRUE(text.startsWith(L(S::uploadFailed, QString()))) << text.toStdString();
        EXPECT_GT(text.size(), L(S::uploadFailed, QString()).size());
        EXPECT_TRUE(editor.toolbar().button(EditorAction::link)->isEnabled());
        EXPECT_EQ(editor.toolbar().button(EditorAction::link)->text(), L(S::link));
        editor.window().close();
    }
}

// A key file edited by hand (or by someone else) can hold line breaks; sent as it is, they
// would add headers of the file's choosing to the request.
TEST_F(LinkTest, AKeyThatIsNotOneLineIsNeverSent)
{
    LinkServer server(answering(200, R"({"url":"https://l.example/x1"})"));
    configure(server);
    // The third key holds a zero byte, so its length is given: 3 + 1 + 15 = 19. Without the length
    // QByteArray would stop at the zero and keep just the first three letters.
    for (const QByteArray& key : {QByteArray("key\r\nX-Injected: yes"), QByteArray("key\nX-Injected: yes"),
                                  QByteArray("key\0X-Injected: yes", 19)}) {
        QFile file(TestHome::root() + "/.local/share/Tavelin/share-token");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(key);
        file.close();
        // The file was changed behind the store's back. Unless the store forgets what it has read,
        // the good key from configure() could still be used.
        TokenStore::forgetCached();

        EditorController& editor = openEditor();
        editor.shareLink();
        // Expected at once, without a wait: the key is refused before anything goes to the
        // network.
        ASSERT_EQ(sheets(editor).size(), 1);
        // Said to be the stored key's fault, not as if no key had been entered.
        EXPECT_EQ(sheets(editor).front()->text(), L(S::storedKeyMalformed));
        sheets(editor).front()->accept();
        editor.window().close();
    }
    // Gives a request sent by mistake the time to arrive; without this pause the empty list below
    // would prove little.
    runFor(100);
    for (const LinkServer::Received& request : server.received())
        EXPECT_FALSE(request.headers.count("X-Injected"));
    EXPECT_TRUE(server.received().empty());
    // Accepting the alerts may have opened the settings window, which would otherwise stay open.
    if (QWidget* settings = SettingsWindowController::shared().window())
        settings->close();
}

// A server's answer is shown as the text it is, never as markup with links to follow, and a
// long one is cut to what an alert can show.
TEST_F(LinkTest, ServerTextIsShownLiterallyAndCut)
{
    const std::string html = "<h1>Oops</h1><img src=\"file:///etc/passwd\"><a href=\"file:///etc/passwd\">x</a>";
    std::string tables;
    // Each turn adds 15 characters, so the text ends at 999,990, just under a million.
    while (tables.size() < 1000 * 1000 - 16)
        tables += "<table><tr><td>";
    const struct {
        std::string body;
        bool whole;
    } cases[] = {{html, true}, {tables, false}, {std::string(900 * 1000, 'x'), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.size());
        LinkServer server(answering(500, c.body));
        configure(server);
        EditorController& editor = openEditor();
        editor.shareLink();
        ASSERT_TRUE(runUntil([&] { return !sheets(editor).isEmpty(); }, 15000));
        QMessageBox* alert = sheets(editor).front();
        EXPECT_EQ(alert->textFormat(), Qt::PlainText);
        for (const QLabel* label : alert->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue; // the icon
            // AutoText is ruled out as well as RichText, because with it Qt decides for itself
            // whether a text looks like HTML and then renders it.
            EXPECT_NE(label->textFormat(), Qt::RichText);
            EXPECT_NE(label->textFormat(), Qt::AutoText);
            EXPECT_FALSE(label->openExternalLinks());
        }
        if (c.whole)
            EXPECT_TRUE(alert->text().endsWith(QString::fromStdString(html))) << alert->text().toStdString();
        else
            EXPECT_LE(alert->text().size(), OutsideText::maxCharacters + 1);
        editor.window().close();
    }
}

TEST_F(LinkTest, AnswerForAClosedEditorIsDropped)
{
    // Atomic because the handler runs on a thread of the server while the test reads the flag on
    // its own. Declared before the server, so it outlives the handler that refers to it.
    std::atomic<bool> answered = false;
    LinkServer server([&](const httplib::Request& request, httplib::Response& response) {
        // The delay lets the editor close before the first answer can reach it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        response.set_content(request.body.empty() ? "" : R"({"url":"https://l.example/late"})", "application/json");
        answered = !request.body.empty();
    });
    configure(server);
    EditorController* editor = &openEditor();
    editor->shareLink();
    editor->window().close();
    // Two outcomes are accepted: the upload was answered after the editor had closed, or it went
    // no further than the first request. In the second case the flag stays false and exactly one
    // request was received.
    ASSERT_TRUE(runUntil([&] { return answered.load(); }, 15000) || server.received().size() == 1);
    // Time for a late answer to be delivered, so that an unwanted copy or toast would show in the
    // checks below.
    runFor(300);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(EditorTest, AutoBlurAddsOneStepOfBlursOrSaysNothingWasFound)
{
    EditorController& editor = openEditor(page("Write to anna.smith@example.com today"));
    // A mark that is there already shows that the blurs are added after it and that undoing them
    // leaves it alone.
    drawArrow(editor.canvas());
    editor.autoBlur();
    EXPECT_FALSE(editor.toolbar().button(EditorAction::autoBlur)->isEnabled());
    EXPECT_EQ(editor.toolbar().button(EditorAction::autoBlur)->text(), L(S::searching));
    ASSERT_TRUE(runUntil([&] { return editor.toolbar().button(EditorAction::autoBlur)->isEnabled(); }, 60000));
    EXPECT_EQ(editor.toolbar().button(EditorAction::autoBlur)->text(), L(S::autoBlur));
    const QList<Annotation> items = editor.document().items();
    // The arrow and at least one blur. How many blurs cover the address is left open, as this
    // depends on how the text is read.
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(std::holds_alternative<Annotation::Arrow>(items.front().shape));
    for (qsizetype i = 1; i < items.size(); ++i)
        EXPECT_TRUE(std::holds_alternative<Annotation::Blur>(items[i].shape));
    // A single undo takes back the blurs together, however many there were, and leaves the arrow.
    editor.canvas().undo();
    EXPECT_EQ(editor.document().items().size(), 1);

    // The first editor stays open meanwhile, so the buttons and alerts checked from here on are
    // asked of the second one.
    EditorController& blank = openEditor(page());
    blank.autoBlur();
    ASSERT_TRUE(runUntil([&] { return blank.toolbar().button(EditorAction::autoBlur)->isEnabled(); }, 60000));
    ASSERT_EQ(sheets(blank).size(), 1);
    EXPECT_EQ(sheets(blank).front()->text(), L(S::nothingTitle));
    EXPECT_EQ(sheets(blank).front()->informativeText(), L(S::nothingText));
    EXPECT_TRUE(blank.document().items().isEmpty());
}

// A reading that could not finish is told as such, never as a screen without sensitive text.
TEST_F(EditorTest, AutoBlurWhoseReaderDiedSaysTheTextCouldNotBeRead)
{
    ReaderProcess& reader = ReaderProcess::shared();
    // A reader left from an earlier reading ends first, so that the one killed below is the
    // one this reading starts.
    const pid_t earlier = reader.pid();
    // A process id of 0 means that no reader is running, and kill() with 0 would signal the test's
    // own process group.
    if (earlier != 0) {
        kill(earlier, SIGKILL);
        ASSERT_TRUE(runUntil([&] { return childHasEnded(earlier); }, 30000));
    }
    // Enlarged from 1200 × 500, so that reading takes long enough to be interrupted part-way.
    QImage large = page("Write to anna.smith@example.com today").scaled(5120, 2880);
    EditorController& editor = openEditor(large);
    editor.autoBlur();
    // Waits for a reader other than the earlier one: its id may still be reported for a moment
    // after its end.
    ASSERT_TRUE(runUntil([&] { return reader.pid() != 0 && reader.pid() != earlier; }, 30000));
    // Killed while the editor waits for its answer. The button must become usable again all the
    // same, and no blur may be added.
    kill(reader.pid(), SIGKILL);
    ASSERT_TRUE(runUntil([&] { return editor.toolbar().button(EditorAction::autoBlur)->isEnabled(); }, 60000));
    ASSERT_EQ(sheets(editor).size(), 1);
    EXPECT_EQ(sheets(editor).front()->text(), L(S::readingFailed));
    EXPECT_EQ(sheets(editor).front()->informativeText(), L(S::readingStopped));
    EXPECT_EQ(sheets(editor).front()->icon(), QMessageBox::Warning);
    EXPECT_TRUE(editor.document().items().isEmpty());
}

TEST_F(EditorTest, EditorsOfOneFileAreIndependent)
{
    const QString path = writeImage(page(), "twice.png");
    // Opened with false, the file is left in place, so the second open can read it too.
    EditorController::open(QUrl::fromLocalFile(path), false);
    EditorController::open(QUrl::fromLocalFile(path), false);
    waitForEditors(2);
    ASSERT_EQ(EditorController::openEditors().size(), 2);
    EditorController* first = EditorController::openEditors().at(0);
    EditorController* second = EditorController::openEditors().at(1);
    drawArrow(second->canvas());
    first->window().close();
    EXPECT_FALSE(isOpen(first));
    ASSERT_TRUE(isOpen(second));
    // Lets the deletion of the first editor run to its end. Only then do the checks show that the
    // second one shares nothing with it.
    runFor(50);
    EXPECT_EQ(second->document().items().size(), 1);
    second->canvas().undo();
    EXPECT_TRUE(second->document().items().isEmpty());
}

}
