/*
 * Sends made-up key events to a ShortcutRecorder in a small window and checks what it shows,
 * keeps, offers to its callback and announces through Settings. A click starts a recording and
 * announces true; an offered combination, Escape, loss of focus or destruction ends it and
 * announces false. A combination that cannot serve as a shortcut leaves the recording running. The
 * fixture collects the announcements in a list that is compared as a whole, so their order and
 * number matter. Two tables of parameters supply the accepted and the refused key presses.
 */
#include "settings/KeyCodes.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settingswindow/ShortcutRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <memory>

namespace {

// X11 reports evdev codes shifted by 8; so does QKeyEvent::nativeScanCode().
constexpr quint32 x11(quint32 evdev)
{
    return evdev + 8;
}
// Stands for an event that does not say which physical key was pressed, leaving the recorder only
// Qt's key value to go by.
constexpr quint32 noScanCode = 0;

// Qt reports a letter of a Cyrillic layout as its capital's code point.
constexpr int cyrillicEf = 0x0424; // Ф, on the A key of Ukrainian and Russian layouts
constexpr int cyrillicYa = 0x042F; // Я, on the Z key of a Russian layout

// As the cases below expect it, Qt's Control becomes command, Meta becomes control and Alt becomes
// option.
constexpr quint32 cmd = HotKeyModifier::command;
constexpr quint32 shift = HotKeyModifier::shift;
constexpr quint32 opt = HotKeyModifier::option;
constexpr quint32 ctrl = HotKeyModifier::control;

struct KeyPress {
    // An int rather than Qt::Key, because the Cyrillic code points above have no named constant
    // there.
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
};

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::setLanguage(Lang::en);
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        recorder = new ShortcutRecorder(Shortcut::defaultArea());
        otherField = new QLineEdit;
        // Adding them to the layout makes the host their parent, so it deletes both, and the raw
        // pointers in the fixture own nothing.
        layout->addWidget(recorder);
        layout->addWidget(otherField);
        // The recorder can take the focus only in an active window, and the activation needs a
        // turn of the event loop. Otherwise the focus check in startRecording() would fail.
        host->show();
        host->activateWindow();
        QApplication::processEvents();
        connection = QObject::connect(&Settings::notifier(), &SettingsNotifier::shortcutRecording,
                                      [this](bool value) { notifications.append(value); });
    }

    void TearDown() override
    {
        // Some tests end while still recording. The host is destroyed after the list, as members
        // go in reverse order, and deleting the recorder then announces the end, so the lambda
        // must no longer be connected.
        QObject::disconnect(connection);
    }

    void press(const KeyPress& keyPress)
    {
        QKeyEvent event(QEvent::KeyPress, keyPress.key, keyPress.modifiers, keyPress.scanCode, 0, 0);
        QApplication::sendEvent(recorder, &event);
    }

    void startRecording()
    {
        recorder->click();
        ASSERT_TRUE(recorder->isRecording());
        ASSERT_TRUE(recorder->hasFocus());
    }

    std::unique_ptr<QWidget> host;
    ShortcutRecorder* recorder = nullptr;
    QLineEdit* otherField = nullptr;
    QList<bool> notifications;
    QMetaObject::Connection connection;
};

TEST_F(RecorderTest, ShowsItsShortcutUntilClickedThenAsksForOne)
{
    EXPECT_EQ(recorder->text(), Shortcut::defaultArea().display());
    EXPECT_GE(recorder->width(), 200);
    startRecording();
    EXPECT_EQ(recorder->text(), QStringLiteral("Press shortcut…"));
    EXPECT_EQ(notifications, QList<bool>{true});
}

struct RecordedCase {
    // Becomes part of the generated test's name, so it has to be unique within its suite and free
    // of spaces and punctuation.
    const char* name;
    KeyPress keyPress;
    // Holds the key code used by Shortcut, which is not the evdev code: KEY_A is 30 for evdev but
    // 0 here.
    Shortcut expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RecordedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecordsCombination : public RecorderTest, public ::testing::WithParamInterface<RecordedCase> {};

// The key is taken from the scan code whatever the layout made of it; shift joins the
// modifiers, keypad and layout-group flags do not.
TEST_P(RecordsCombination, StoresItAndStopsRecording)
{
    const RecordedCase& c = GetParam();
    QList<Shortcut> offered;
    recorder->setOnChange([&](const Shortcut& shortcut) {
        offered.append(shortcut);
        // Returning true accepts the offer, and only then does the recorder take it over as its
        // own shortcut.
        return true;
    });
    startRecording();
    press(c.keyPress);
    EXPECT_EQ(offered, QList<Shortcut>{c.expected});
    EXPECT_EQ(recorder->shortcut(), c.expected);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->text(), c.expected.display());
    EXPECT_EQ(notifications, (QList<bool>{true, false}));
}

// In the shifted digit case the layout turns the key into a quotation mark, but the scan code,
// KEY_2 being 3 and 3 + 8 = 11, still names the key 2, whose code is 19. Without a scan code, the
// @ that Shift+2 types on a US layout has to lead back to the same 19.
INSTANTIATE_TEST_SUITE_P(
    Recorder, RecordsCombination,
    ::testing::Values(
        RecordedCase{"CommandShiftA", {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, x11(KEY_A)}, {0, cmd | shift}},
        RecordedCase{"UkrainianLayoutLetter",
                     {cyrillicEf, Qt::ControlModifier | Qt::AltModifier, x11(KEY_A)}, {0, cmd | opt}},
        RecordedCase{"RussianLayoutLetterWithSuper",
                     {cyrillicYa, Qt::MetaModifier | Qt::ControlModifier, x11(KEY_Z)}, {6, ctrl | cmd}},
        RecordedCase{"ShiftedDigitOnUkrainianLayout",
                     {Qt::Key_QuoteDbl, Qt::ControlModifier | Qt::ShiftModifier, x11(KEY_2)}, {19, cmd | shift}},
        RecordedCase{"FunctionKeyWithOption", {Qt::Key_F5, Qt::AltModifier, x11(KEY_F5)}, {96, opt}},
        RecordedCase{"SpaceWithControl", {Qt::Key_Space, Qt::MetaModifier, x11(KEY_SPACE)}, {49, ctrl}},
        RecordedCase{"KeypadAndGroupFlagsDropped",
                     {Qt::Key_K, Qt::ControlModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier, x11(KEY_K)},
                     {40, cmd}},
        RecordedCase{"NoScanCodeFallsBackToQtKey",
                     {Qt::Key_At, Qt::ControlModifier | Qt::ShiftModifier, noScanCode}, {19, cmd | shift}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    KeyPress keyPress;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusesCombination : public RecorderTest, public ::testing::WithParamInterface<RefusedCase> {};

// Beeps (not observable here) and goes on waiting, with nothing offered or stored.
TEST_P(RefusesCombination, KeepsRecording)
{
    bool offered = false;
    // The assignment also yields true, so the callback would accept an offer; the shortcut stays
    // only because none is made.
    recorder->setOnChange([&](const Shortcut&) { return offered = true; });
    startRecording();
    press(GetParam().keyPress);
    EXPECT_FALSE(offered);
    EXPECT_TRUE(recorder->isRecording());
    // Tab would normally move the focus to the other field, and losing the focus ends a recording,
    // so the recorder has to keep that key for itself.
    EXPECT_TRUE(recorder->hasFocus());
    EXPECT_EQ(recorder->text(), QStringLiteral("Press shortcut…"));
    EXPECT_EQ(recorder->shortcut(), Shortcut::defaultArea());
    EXPECT_EQ(notifications, QList<bool>{true});
}

// Shift alone is not enough of a modifier. Return, arrows and Tab are refused even with command,
// as is a key the table does not know. A Cyrillic letter without a scan code does not tell which
// key was pressed, so it is refused rather than guessed.
INSTANTIATE_TEST_SUITE_P(
    Recorder, RefusesCombination,
    ::testing::Values(
        RefusedCase{"ShiftOnly", {Qt::Key_A, Qt::ShiftModifier, x11(KEY_A)}},
        RefusedCase{"NoModifier", {Qt::Key_A, Qt::NoModifier, x11(KEY_A)}},
        RefusedCase{"CommandReturn", {Qt::Key_Return, Qt::ControlModifier, x11(KEY_ENTER)}},
        RefusedCase{"CommandArrow", {Qt::Key_Left, Qt::ControlModifier, x11(KEY_LEFT)}},
        RefusedCase{"TabDoesNotMoveFocus", {Qt::Key_Tab, Qt::NoModifier, x11(KEY_TAB)}},
        RefusedCase{"CommandTab", {Qt::Key_Tab, Qt::ControlModifier, x11(KEY_TAB)}},
        RefusedCase{"KeyOutsideTheTable", {Qt::Key_Print, Qt::ControlModifier, x11(KEY_SYSRQ)}},
        RefusedCase{"CyrillicWithoutScanCode", {cyrillicEf, Qt::ControlModifier, noScanCode}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderTest, EscapeEndsRecordingSilently)
{
    bool offered = false;
    recorder->setOnChange([&](const Shortcut&) { return offered = true; });
    // Escape must be recognised from the scan code as well as from Qt's key alone, and with a
    // modifier held down.
    for (quint32 scanCode : {x11(KEY_ESC), noScanCode}) {
        // Each pass compares the whole list, so the announcements of the previous pass have to go.
        notifications.clear();
        startRecording();
        press({Qt::Key_Escape, Qt::ControlModifier, scanCode});
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(recorder->text(), Shortcut::defaultArea().display());
        EXPECT_EQ(notifications, (QList<bool>{true, false}));
    }
    EXPECT_FALSE(offered);
}

TEST_F(RecorderTest, RefusedByOnChangeKeepsTheOldShortcut)
{
    // Returning false still ends the recording, unlike a combination refused before it is offered.
    recorder->setOnChange([](const Shortcut&) { return false; });
    startRecording();
    press({Qt::Key_B, Qt::ControlModifier, x11(KEY_B)});
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->shortcut(), Shortcut::defaultArea());
    EXPECT_EQ(recorder->text(), Shortcut::defaultArea().display());
    EXPECT_EQ(notifications, (QList<bool>{true, false}));
}

TEST_F(RecorderTest, WithoutOnChangeEveryValidCombinationIsTaken)
{
    startRecording();
    press({Qt::Key_B, Qt::ControlModifier, x11(KEY_B)});
    // With no callback to ask, the recorder stores the combination by itself; B has the code 11.
    EXPECT_EQ(recorder->shortcut(), (Shortcut{11, cmd}));
}

TEST_F(RecorderTest, LosingFocusEndsRecordingWithoutChange)
{
    startRecording();
    // Qt delivers the loss of focus within this call, so no event processing is needed before the
    // checks.
    otherField->setFocus();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->text(), Shortcut::defaultArea().display());
    EXPECT_EQ(notifications, (QList<bool>{true, false}));
}

TEST_F(RecorderTest, ClickingAgainWhileRecordingAnnouncesAgain)
{
    startRecording();
    recorder->click();
    EXPECT_TRUE(recorder->isRecording());
    // The second click does not switch the recording off, so a listener has to cope with true
    // twice in a row.
    EXPECT_EQ(notifications, (QList<bool>{true, true}));
}

// Qt fires a shortcut of the application only when nobody accepts the override.
TEST_F(RecorderTest, TakesKeysAwayFromApplicationShortcutsOnlyWhileRecording)
{
    QKeyEvent idle(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, x11(KEY_Q), 0, 0);
    // A new event counts as accepted, so the flag is cleared first; otherwise the check could not
    // tell whether the recorder accepted it.
    idle.ignore();
    QApplication::sendEvent(recorder, &idle);
    EXPECT_FALSE(idle.isAccepted());

    startRecording();
    QKeyEvent recording(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, x11(KEY_Q), 0, 0);
    recording.ignore();
    QApplication::sendEvent(recorder, &recording);
    EXPECT_TRUE(recording.isAccepted());
}

// Otherwise whoever dropped its hot keys for the recording would never get them back.
TEST_F(RecorderTest, DestroyedWhileRecordingAnnouncesTheEnd)
{
    startRecording();
    // A deleted child removes itself from its parent, so the host will not delete the recorder a
    // second time.
    delete recorder;
    recorder = nullptr;
    EXPECT_EQ(notifications, (QList<bool>{true, false}));
}

TEST_F(RecorderTest, TitleFollowsTheLanguageWhenRecordingStarts)
{
    // The recorder was built under English. It looks the prompt up when the recording starts, so
    // it needs no rebuilding to follow the new language.
    Settings::setLanguage(Lang::uk);
    startRecording();
    EXPECT_EQ(recorder->text(), text(S::pressShortcut, Lang::uk));
}

}
