/*
 * Drives the one shared settings window through its real widgets and compares what the controls
 * show, what Settings holds and what the warning says. Calling show() builds the content anew, so
 * tests look widgets up by object name after a rebuild instead of keeping old pointers. A rebuild
 * caused by a language choice waits for the event loop, and replaced controls are deleted there
 * too, which is why some tests process events before they look again. Counting settingsChanged
 * signals tells a stored change from a refused one.
 */
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settings/TokenStore.h"
#include "settingswindow/SettingsWindow.h"
#include "settingswindow/ShortcutRecorder.h"

#include "support/TestHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/stat.h>

namespace {

// Ctrl is held as command and Alt as option: Ctrl+Alt+K is expected back as cmd | opt.
constexpr quint32 cmd = HotKeyModifier::command;
constexpr quint32 shift = HotKeyModifier::shift;
constexpr quint32 opt = HotKeyModifier::option;

// The controller and its window live on from test to test, so SetUp has to bring settings and
// content back to a known state.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::setLanguage(Lang::en);
        Settings::resetToDefaults();
        Settings::setShareServer(QString());
        ASSERT_TRUE(Settings::setShareToken(QString()).ok());
        // The window is shown once the settings are in place, and counting starts after that, so
        // the changes made by SetUp itself are not counted.
        controller().show();
        changes = 0;
        connection = QObject::connect(&Settings::notifier(), &SettingsNotifier::settingsChanged, [this] { ++changes; });
    }

    void TearDown() override
    {
        // The notifier outlives the test object, and the connected lambda holds this; left
        // connected, it would count into a destroyed fixture.
        QObject::disconnect(connection);
        // Old controls go at the next turn of the event loop.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static SettingsWindowController& controller() { return SettingsWindowController::shared(); }
    static QWidget* window() { return controller().window(); }

    // Reports a missing widget by name and then returns null. ASSERT_NE cannot be used here
    // because it needs a function returning void. The pointer is good only until the next rebuild.
    template <typename Widget>
    static Widget* find(const char* name)
    {
        auto* widget = window()->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Records through the recorder as the user would: click, then the key with its scan code.
    static void record(const char* recorderName, Qt::Key key, quint32 evdev, Qt::KeyboardModifiers modifiers)
    {
        auto* recorder = find<ShortcutRecorder>(recorderName);
        recorder->click();
        // Native scan codes under X11 and xkb are evdev codes plus 8: KEY_1 is 2, so the event
        // carries 10.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, evdev + 8, 0, 0);
        QApplication::sendEvent(recorder, &event);
    }

    // The label is there even while nothing is wrong, only hidden, so tests ask isVisible() rather
    // than whether it exists.
    static QLabel* warning() { return find<QLabel>("warning"); }

    // Setting the index from code does not send activated(), which Qt keeps for choices made by
    // the user, so it is emitted by hand. The index is the language's place in allLangs(), the
    // order in which the pop-up lists them.
    static void chooseLanguage(Lang lang)
    {
        auto* popUp = find<QComboBox>("languagePopUp");
        const int index = allLangs().indexOf(lang);
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }

    int changes = 0;
    QMetaObject::Connection connection;
};

// Every text must be readable in full: nothing narrower than its text, nothing outside the
// window, and the window exactly as large as its content.
void expectEverythingFits(QWidget* window)
{
    const QRect area = window->rect();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden widgets take no room in the layout, and child windows such as dialogs have a
        // place of their own on the screen.
        if (!widget->isVisible() || widget->isWindow())
            continue;
        // A widget's own position is relative to its direct parent, so it is mapped to the window
        // before it is compared.
        const QRect placed(widget->mapTo(window, QPoint()), widget->size());
        EXPECT_TRUE(area.contains(placed)) << widget->metaObject()->className() << " "
                                           << widget->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            // A wrapped label may be narrower than its text, so it is judged by the height it
            // needs at its present width; a label on one line is judged by the width of its text.
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << text.toStdString();
            else
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The size hint includes the frame and margins around the text, so the bare text width
            // would be too weak a check.
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
}

TEST_F(SettingsWindowTest, ShowsEverySettingInEveryLanguage)
{
    // Server and key are filled in once, before the loop, so each rebuild has to read them back
    // from the settings.
    Settings::setShareServer(QStringLiteral("https://shots.example.org"));
    ASSERT_TRUE(Settings::setShareToken(QStringLiteral("secret-key")).ok());
    for (Lang lang : allLangs()) {
        Settings::setLanguage(lang);
        controller().show();
        SCOPED_TRACE(rawValue(lang).toStdString());

        EXPECT_EQ(window()->windowTitle(), text(S::settingsTitle, lang));
        auto* popUp = find<QComboBox>("languagePopUp");
        ASSERT_EQ(popUp->count(), 3);
        // Language names stay in their own language whatever the window speaks, so that users can
        // find theirs.
        EXPECT_EQ(popUp->itemText(0), QStringLiteral("Українська"));
        EXPECT_EQ(popUp->itemText(1), QStringLiteral("English"));
        EXPECT_EQ(popUp->itemText(2), QStringLiteral("Русский"));
        EXPECT_EQ(popUp->currentIndex(), allLangs().indexOf(lang));

        EXPECT_EQ(find<ShortcutRecorder>("areaRecorder")->text(), QStringLiteral("Ctrl+Shift+2"));
        EXPECT_EQ(find<ShortcutRecorder>("fullRecorder")->text(), QStringLiteral("Ctrl+Shift+1"));
        EXPECT_EQ(find<QLabel>("folderLabel")->text(), QStringLiteral("~/Pictures/Tavelin"));
        EXPECT_EQ(find<QPushButton>("changeButton")->text(), text(S::change, lang));
        EXPECT_EQ(find<QPushButton>("resetButton")->text(), text(S::resetDefaults, lang));

        auto* server = find<QLineEdit>("serverField");
        EXPECT_EQ(server->text(), QStringLiteral("https://shots.example.org"));
        EXPECT_TRUE(server->placeholderText().startsWith(QStringLiteral("https://")));
        EXPECT_TRUE(server->placeholderText().endsWith(QStringLiteral(":8443")));
        EXPECT_EQ(server->width(), 300);
        auto* token = find<QLineEdit>("tokenField");
        EXPECT_EQ(token->text(), QStringLiteral("secret-key"));
        // The field holds the real key, as the line above shows, but displays it masked.
        EXPECT_EQ(token->echoMode(), QLineEdit::Password);
        EXPECT_EQ(token->width(), 300);

        EXPECT_FALSE(warning()->isVisible());
        // Texts differ in length from language to language, so the layout is checked in each of
        // them.
        expectEverythingFits(window());
        // The old controls are gone from the window, not merely hidden.
        EXPECT_EQ(window()->findChildren<QComboBox*>().size(), 1);
    }
}

TEST_F(SettingsWindowTest, LongFolderIsAbbreviatedInTheMiddle)
{
    // The path lies below the home folder, so it begins with "~", and it is much too long for a
    // label of 220 pixels. The beginning and the last folder have to survive the cut.
    const QString deep = TestHome::root() + QStringLiteral("/a-rather-long-folder-name/with/several/levels/of/"
                                                           "nesting/screenshots");
    Settings::setSaveFolder(QUrl::fromLocalFile(deep));
    controller().show();
    auto* label = find<QLabel>("folderLabel");
    EXPECT_LE(label->width(), 220);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("~/a-rather")));
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("screenshots")));
    // U+2026 is the ellipsis that stands for the part left out.
    EXPECT_TRUE(label->text().contains(QChar(0x2026)));
    expectEverythingFits(window());
}

TEST_F(SettingsWindowTest, RecordedShortcutIsStoredAndClearsTheWarning)
{
    // Size without a warning: the window has to grow for the warning and come back to exactly this
    // size.
    const QSize plain = window()->size();
    // Ctrl+Shift+1 belongs to the full capture by default, so the area recorder must refuse it.
    record("areaRecorder", Qt::Key_1, KEY_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(warning()->isVisible());
    EXPECT_EQ(warning()->text(), QStringLiteral("This shortcut is already assigned to another action."));
    EXPECT_GT(window()->height(), plain.height());
    expectEverythingFits(window());

    record("areaRecorder", Qt::Key_K, KEY_K, Qt::ControlModifier | Qt::AltModifier);
    // KEY_K is 37 while 40 is stored: the numbers in a Shortcut are not evdev codes.
    EXPECT_EQ(Settings::areaShortcut(), (Shortcut{40, cmd | opt}));
    EXPECT_EQ(find<ShortcutRecorder>("areaRecorder")->text(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_FALSE(warning()->isVisible());
    EXPECT_EQ(window()->size(), plain);
    // Two shortcuts were recorded, but the refused one sends no change.
    EXPECT_EQ(changes, 1);
}

TEST_F(SettingsWindowTest, DuplicateOfTheOtherActionIsRefusedAndNotStored)
{
    // Each row gives one recorder the default of the other: the area recorder gets Ctrl+Shift+1
    // and the full recorder Ctrl+Shift+2.
    struct {
        const char* recorder;
        Qt::Key key;
        quint32 evdev;
        Shortcut unchanged;
    } cases[] = {
        {"areaRecorder", Qt::Key_1, KEY_1, Shortcut::defaultArea()},
        {"fullRecorder", Qt::Key_2, KEY_2, Shortcut::defaultFull()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorder);
        record(c.recorder, c.key, c.evdev, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(warning()->text(), text(S::hotkeyDuplicate, Lang::en));
        // After a refusal the recorder goes back to its old shortcut and stops listening, so the
        // user has to click again for another try.
        EXPECT_EQ(find<ShortcutRecorder>(c.recorder)->shortcut(), c.unchanged);
        EXPECT_FALSE(find<ShortcutRecorder>(c.recorder)->isRecording());
    }
    EXPECT_EQ(Settings::areaShortcut(), Shortcut::defaultArea());
    EXPECT_EQ(Settings::fullShortcut(), Shortcut::defaultFull());
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsWindowTest, RecordingTheShownShortcutStoresItAgain)
{
    // Ctrl+Shift+2 is already the area shortcut. A duplicate is a clash with the other action
    // only, so recording the same keys again is accepted and counts as a change.
    record("areaRecorder", Qt::Key_2, KEY_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Settings::areaShortcut(), (Shortcut{19, cmd | shift}));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(warning()->isVisible());
}

TEST_F(SettingsWindowTest, LanguageChangeSavesTypedTextAndRebuildsAfterwards)
{
    // The test starts in Ukrainian so that choosing English is a real change; the count is then
    // cleared of what this preparation caused.
    Settings::setLanguage(Lang::uk);
    controller().show();
    changes = 0;
    // setText() does not send editingFinished, so at this point the address exists only in the
    // field.
    find<QLineEdit>("serverField")->setText(QStringLiteral("https://typed.example.net"));

    chooseLanguage(Lang::en);
    EXPECT_EQ(Settings::language(), Lang::en);
    // The typed address has to be stored before the rebuild, which throws the old field away.
    EXPECT_EQ(Settings::shareServer(), QStringLiteral("https://typed.example.net"));
    // Only the language counts here; storing the server sends no change of its own.
    EXPECT_EQ(changes, 1);
    // Still the old content: the pop-up that sent the change must outlive its signal.
    EXPECT_EQ(window()->windowTitle(), text(S::settingsTitle, Lang::uk));

    // The rebuild was left to the event loop and happens now.
    QApplication::processEvents();
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Tavelin Settings"));
    EXPECT_EQ(find<QPushButton>("resetButton")->text(), QStringLiteral("Reset shortcuts and folder"));
    EXPECT_EQ(find<QLineEdit>("serverField")->text(), QStringLiteral("https://typed.example.net"));
}

// Keys on the closed pop-up open its list; nothing changes until a language is chosen there.
TEST_F(SettingsWindowTest, LanguageSwitchesOnlyOnAChoice)
{
    auto* popUp = find<QComboBox>("languagePopUp");
    popUp->setFocus();
    // English is the middle entry of three, so Down, Up and End could each move an ordinary closed
    // combo box to another language.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_R}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_R ? "r" : "");
        QApplication::sendEvent(popUp, &press);
        QApplication::processEvents();
        EXPECT_EQ(Settings::language(), Lang::en) << key;
        EXPECT_EQ(changes, 0) << key;
        EXPECT_EQ(popUp->currentIndex(), allLangs().indexOf(Lang::en)) << key;
        // Closes the list again, so that the next key also meets a closed pop-up.
        popUp->hidePopup();
    }
    // An angle of -120 is one notch of a usual wheel turned down, which an ordinary combo box
    // takes as a step to the next entry.
    QWheelEvent wheel(QPointF(5, 5), popUp->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(popUp, &wheel);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(popUp->currentIndex(), allLangs().indexOf(Lang::en));
}

TEST_F(SettingsWindowTest, ChoosingTheCurrentLanguageDoesNothing)
{
    // A QPointer turns null when its widget is deleted. A plain pointer could match a new pop-up
    // that happened to get the same address, and a rebuild would go unnoticed.
    QPointer<QComboBox> popUp = find<QComboBox>("languagePopUp");
    chooseLanguage(Lang::en);
    QApplication::processEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(find<QComboBox>("languagePopUp"), popUp.data());
}

TEST_F(SettingsWindowTest, ResetRestoresShortcutsAndFolderOnly)
{
    // Shortcut, folder and language are all moved away from their starting values, so it shows
    // which of them the reset touches.
    Settings::setAreaShortcut({40, cmd | opt});
    Settings::setSaveFolder(QUrl::fromLocalFile(TestHome::root()));
    Settings::setLanguage(Lang::ru);
    controller().show();
    // Raises the duplicate warning on purpose, so that the reset can be seen to clear it.
    record("areaRecorder", Qt::Key_1, KEY_1, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(warning()->isVisible());
    // Typed but not finished: the reset must keep this address and store it, not lose it with the
    // shortcuts and folder.
    find<QLineEdit>("serverField")->setText(QStringLiteral("https://kept.example.com"));

    find<QPushButton>("resetButton")->click();
    EXPECT_EQ(Settings::areaShortcut(), Shortcut::defaultArea());
    EXPECT_EQ(Settings::saveFolder(), Settings::defaultFolder());
    EXPECT_EQ(Settings::language(), Lang::ru);
    EXPECT_EQ(Settings::shareServer(), QStringLiteral("https://kept.example.com"));
    // No turn of the event loop comes between the click and these checks, so the controls have to
    // show the defaults at once.
    EXPECT_EQ(find<ShortcutRecorder>("areaRecorder")->text(), QStringLiteral("Ctrl+Shift+2"));
    EXPECT_EQ(find<ShortcutRecorder>("fullRecorder")->text(), QStringLiteral("Ctrl+Shift+1"));
    EXPECT_EQ(find<QLabel>("folderLabel")->text(), QStringLiteral("~/Pictures/Tavelin"));
    EXPECT_FALSE(warning()->isVisible());
}

TEST_F(SettingsWindowTest, FinishedEditingStoresServerAndKey)
{
    auto* server = find<QLineEdit>("serverField");
    // The spaces around the address and the slash at its end are dropped when it is stored; the
    // port stays.
    server->setText(QStringLiteral("  https://links.example.com:8443/  "));
    emit server->editingFinished();
    EXPECT_EQ(Settings::shareServer(), QStringLiteral("https://links.example.com:8443"));
    // The field keeps what was typed until the next rebuild.
    EXPECT_EQ(server->text(), QStringLiteral("  https://links.example.com:8443/  "));

    auto* token = find<QLineEdit>("tokenField");
    token->setText(QStringLiteral("k3y"));
    emit token->editingFinished();
    EXPECT_EQ(Settings::shareToken(), QStringLiteral("k3y"));
    // Storing the server or the key does not send settingsChanged.
    EXPECT_EQ(changes, 0);
}

// Replaces the folder `path` with a file while alive: nothing, not even root, can write into it.
class FolderBlocked {
public:
    explicit FolderBlocked(QString path) : m_path(std::move(path))
    {
        // The folder is created first if need be, so that the rename has something to move. Its
        // contents wait under the ".aside" name.
        QDir().mkpath(m_path);
        QDir().rename(m_path, m_path + ".aside");
        QFile blocker(m_path);
        blocker.open(QIODevice::WriteOnly);
    }
    ~FolderBlocked()
    {
        // The blocking file has to go first, because it holds the name the folder is to get back.
        QFile::remove(m_path);
        QDir().rename(m_path + ".aside", m_path);
    }

private:
    QString m_path;
};

TEST_F(SettingsWindowTest, AKeyThatCannotBeUsedOrStoredIsRefusedWithTheReason)
{
    // This key has to survive each refused entry below.
    ASSERT_TRUE(Settings::setShareToken(QStringLiteral("good-key")).ok());
    controller().show();
    const struct {
        const char* typed;
        bool blockFolder;
        QString reason;
    } cases[] = {
        {"two words", false, L(S::keyMalformed)},
        {"tab\there", false, L(S::keyMalformed)},
        {"new-key", true, L(S::keyNotSaved, QString::fromLocal8Bit(std::strerror(ENOTDIR)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Only some rows block the folder. The optional lets the blocking begin in the middle of a
        // round and end before the stored key is checked.
        std::optional<FolderBlocked> blocked;
        if (c.blockFolder)
            blocked.emplace(TestHome::root() + "/.local/share/Tavelin");
        auto* token = find<QLineEdit>("tokenField");
        token->setText(QString::fromUtf8(c.typed));
        emit token->editingFinished();
        EXPECT_TRUE(warning()->isVisible());
        EXPECT_EQ(warning()->text(), c.reason);
        // The warning can contain text from the system, and a QLabel left to guess the format
        // might take such text for markup.
        EXPECT_EQ(warning()->textFormat(), Qt::PlainText);
        // The order matters. TokenStore may hold a key in memory when its folder cannot be made,
        // so the folder is put back and the memory dropped before reading; the answer then comes
        // from the file.
        blocked.reset();
        TokenStore::forgetCached();
        EXPECT_EQ(Settings::shareToken(), QStringLiteral("good-key"));
    }
    auto* token = find<QLineEdit>("tokenField");
    // An accepted key takes away the warning left by the last refusal.
    token->setText(QStringLiteral("better-key"));
    emit token->editingFinished();
    EXPECT_FALSE(warning()->isVisible());
    EXPECT_EQ(Settings::shareToken(), QStringLiteral("better-key"));
}

// A key file left readable by others, or holding a key that cannot be sent, is told where the
// key is entered.
TEST_F(SettingsWindowTest, TellsWhatReadingTheStoredKeyFound)
{
    const QString keyFile = TestHome::root() + "/.local/share/Tavelin/share-token";
    const struct {
        QByteArray stored;
        mode_t mode;
        QString warning;
    } cases[] = {
        {"readable-by-all", 0644, L(S::keyFileMadePrivate)},
        {"key\r\nX-Injected: yes", 0600, L(S::storedKeyMalformed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        {
            QFile file(keyFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.stored);
        }
        ::chmod(QFile::encodeName(keyFile).constData(), c.mode);
        // The file was changed behind the store's back; without this, show() would get the
        // remembered key and have nothing to tell.
        TokenStore::forgetCached();
        controller().show();
        EXPECT_TRUE(warning()->isVisible());
        EXPECT_EQ(warning()->text(), c.warning);
    }
    // Storing an empty key deletes the malformed file, so the next show() has nothing to warn of.
    ASSERT_TRUE(Settings::setShareToken(QString()).ok());
    controller().show();
    EXPECT_FALSE(warning()->isVisible());
}

// The change is reported after the rebuild it asks for, and the window shows what is stored.
TEST_F(SettingsWindowTest, SettingsThatCannotBeWrittenAreReported)
{
    // QSettings itself is asked for the path, so that the folder blocked below is the one it
    // writes to and the warning can be compared with the same name.
    const QString fileName = QSettings(QStringLiteral("Tavelin"), QStringLiteral("Tavelin")).fileName();
    {
        FolderBlocked blocked(QFileInfo(fileName).path());
        chooseLanguage(Lang::ru);
        // The rebuild is run while the folder is still blocked, so the warning has to survive the
        // new content being made.
        QApplication::processEvents();
    }
    EXPECT_EQ(Settings::language(), Lang::en);
    EXPECT_EQ(find<QComboBox>("languagePopUp")->currentIndex(), allLangs().indexOf(Lang::en));
    EXPECT_TRUE(warning()->isVisible());
    EXPECT_EQ(warning()->text(), L(S::settingsNotSaved, fileName));
}

TEST_F(SettingsWindowTest, ClosingSavesTheFieldBeingEditedAndKeepsTheWindow)
{
    // Closing must only hide the window; the QPointer would turn null if it were deleted.
    QPointer<QWidget> before = window();
    auto* server = find<QLineEdit>("serverField");
    server->setFocus();
    // The text is set without editingFinished, so closing the window has to store the field that
    // has the focus.
    server->setText(QStringLiteral("https://closing.example.com/"));
    window()->close();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(Settings::shareServer(), QStringLiteral("https://closing.example.com"));

    controller().show();
    EXPECT_EQ(window(), before.data());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(find<QLineEdit>("serverField")->text(), QStringLiteral("https://closing.example.com"));
}

// Relies on the click returning while the dialog is still open; a dialog with its own blocking
// loop would never let the test go on. The dialog is found as a child of the settings window.
QFileDialog* openFolderDialog()
{
    auto* window = SettingsWindowController::shared().window();
    window->findChild<QPushButton*>(QStringLiteral("changeButton"))->click();
    auto* dialog = window->findChild<QFileDialog*>();
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

// Also runs the pending deletions, so the dialog pointer must not be used after this call.
void closeDialog(QDialog* dialog, bool accept)
{
    // QFileDialog hides its accept(); the dialog's own one reaches it.
    if (accept)
        dialog->accept();
    else
        dialog->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SettingsWindowTest, ChangeButtonChoosesTheFolderInAWindowModalDialog)
{
    // Both folders lie in the test home, so the label can show the chosen one starting with "~".
    QTemporaryDir start(TestHome::root() + QStringLiteral("/start-XXXXXX"));
    QTemporaryDir chosen(TestHome::root() + QStringLiteral("/chosen-XXXXXX"));
    Settings::setSaveFolder(QUrl::fromLocalFile(start.path()));
    controller().show();
    changes = 0;
    // Cancelling comes first: the second dialog must still open in the old folder, and the single
    // change counted at the end belongs to the accepted round.
    for (bool accept : {false, true}) {
        QFileDialog* dialog = openFolderDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog->directory().absolutePath(), start.path());
        dialog->setDirectory(chosen.path());
        dialog->selectFile(chosen.path());
        closeDialog(dialog, accept);
        // The dialog has to be deleted, not just hidden, or the next openFolderDialog() could find
        // the old one.
        EXPECT_EQ(window()->findChild<QFileDialog*>(), nullptr);
    }
    EXPECT_EQ(Settings::saveFolder(), QUrl::fromLocalFile(chosen.path()));
    // The home part of the path is cut off and replaced: with a home of /tmp/h, the folder
    // /tmp/h/chosen-a is shown as ~/chosen-a.
    EXPECT_EQ(find<QLabel>("folderLabel")->text(), QStringLiteral("~") + chosen.path().mid(TestHome::root().size()));
    EXPECT_EQ(changes, 1);
}

TEST_F(SettingsWindowTest, FolderDialogForAMissingFolderStartsInItsNearestParent)
{
    // None of the three levels exists, so the nearest folder the dialog can open is the home
    // itself.
    Settings::setSaveFolder(QUrl::fromLocalFile(TestHome::root() + QStringLiteral("/not/there/yet")));
    controller().show();
    QFileDialog* dialog = openFolderDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), TestHome::root());
    closeDialog(dialog, false);
}

TEST_F(SettingsWindowTest, SnapshotsEveryLanguageAndRestoresTheStoredOne)
{
    QTemporaryDir dir;
    // The folder may be given with a slash at its end.
    ASSERT_TRUE(controller().snapshots(dir.path() + QLatin1Char('/')).ok());
    for (const char* name : {"settings-uk.png", "settings-en.png", "settings-ru.png"}) {
        const QImage image(dir.filePath(QString::fromLatin1(name)));
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GE(image.width(), 400) << name;
    }
    EXPECT_EQ(Settings::language(), Lang::en);
    // SetUp had opened the window, so taking the pictures is expected to leave it closed.
    EXPECT_FALSE(window()->isVisible());
}

// A missing folder is made with its parents; one that cannot be made (a file stands in its
// way) fails, and the window still ends as it began.
TEST_F(SettingsWindowTest, SnapshotsMakeTheirFolderOrFailAndStillRestore)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        QString folder;
        bool written;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing/nested")), true},
        {dir.filePath(QStringLiteral("file/below")), false},
    };
    for (const auto& [folder, written] : cases) {
        SCOPED_TRACE(folder.toStdString());
        // Russian is stored before each round, so that a run ending on another language or falling
        // back to English would show.
        Settings::setLanguage(Lang::ru);
        EXPECT_EQ(controller().snapshots(folder).ok(), written);
        // One picture for each of the three languages, or none at all: a folder that could not be
        // made lists as empty.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), written ? 3 : 0);
        EXPECT_EQ(Settings::language(), Lang::ru);
        EXPECT_FALSE(window()->isVisible());
    }
}

}

namespace {

// Takes hidden labels as well. A later contains() compares whole label texts, not parts of them.
QStringList labelTexts(const QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

}

// Where the program cannot grab keys, the window says how the shortcuts reach it: held by the
// desktop, or the two commands for the user to bind, and why when the desktop's service failed.
TEST_F(SettingsWindowTest, SaysHowTheShortcutsReachTheProgram)
{
    // At most one of the three notes appears for each way, and none where the program grabs the
    // keys itself.
    const struct {
        HotKeyWay way;
        bool portalNote;
        bool commandsNote;
        bool failureNote;
    } cases[] = {
        {HotKeyWay::keyGrabs, false, false, false},
        {HotKeyWay::portal, true, false, false},
        {HotKeyWay::desktopCommands, false, true, false},
        {HotKeyWay::portalFailed, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.way));
        controller().setHotKeyWay(c.way);
        // Labels replaced by the change stay children of the window until their deletion runs, and
        // their texts would be collected with the new ones.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList texts = labelTexts(window());
        EXPECT_EQ(texts.contains(L(S::hotkeysByPortal)), c.portalNote);
        EXPECT_EQ(texts.contains(L(S::hotkeysByCommands)), c.commandsNote);
        EXPECT_EQ(texts.contains(L(S::hotkeysPortalFailed)), c.failureNote);
        // The two commands share one label, a line each. They are shown both where the user has to
        // bind them and where the portal failed.
        EXPECT_EQ(texts.contains("tavelin --capture-area\ntavelin --capture-full"), c.commandsNote || c.failureNote);
    }
    // The controller is shared, so the way set in the last round would otherwise stay for the
    // tests that follow.
    controller().setHotKeyWay(HotKeyWay::keyGrabs);
}
