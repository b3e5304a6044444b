#include "settingswindow/SettingsWindow.h"

#include "ui/Contrast.h"
#include "ui/SystemColors.h"
#include "io/PngWriter.h"
#include "settings/HotKeyWay.h"
#include "settings/KeyCodes.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settings/TokenStore.h"
#include "settingswindow/ShortcutRecorder.h"
#include "ui/OutsideText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr QSize initialSize{520, 300};
constexpr int gridSpacing = 12;
constexpr int stackSpacing = 16;
constexpr int folderRowSpacing = 8;
constexpr int contentInset = 20;
constexpr int hintWidth = 300;
constexpr int fieldWidth = 300;
constexpr int warningWidth = 440;
constexpr int folderLabelWidth = 220;
// The small system size stands to the regular one as 11 to 13.
constexpr qreal smallFontRatio = 11.0 / 13.0;
const QString serverPlaceholder = QStringLiteral("https://links.example.com:8443");

// A wrapping label's own size guess ignores the width it is allowed; it gets its text's width,
// wrapped at `maxWidth`, and the height of the lines that makes.
void fitWrappingLabel(QLabel* label, int maxWidth)
{
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    label->setFixedWidth(std::min(maxWidth, textWidth + 1));
    label->setFixedHeight(label->heightForWidth(label->width()));
}

QLabel* hintLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * smallFontRatio);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     Contrast::readable(palette.color(QPalette::PlaceholderText), palette.color(QPalette::Window)));
    label->setPalette(palette);
    fitWrappingLabel(label, hintWidth);
    return label;
}

// Where the program cannot grab keys itself, how the shortcuts reach it; none on X11.
QWidget* hotKeyWayNote(HotKeyWay way)
{
    if (way == HotKeyWay::portal)
        return hintLabel(L(S::hotkeysByPortal));
    if (way != HotKeyWay::desktopCommands && way != HotKeyWay::portalFailed)
        return nullptr;
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("hotKeyCommands"));
    auto* lines = new QVBoxLayout(note);
    lines->setContentsMargins(QMargins());
    lines->addWidget(hintLabel(L(way == HotKeyWay::portalFailed ? S::hotkeysPortalFailed : S::hotkeysByCommands)));
    auto* commands = new QLabel(QStringLiteral("tavelin --capture-area\ntavelin --capture-full"));
    commands->setTextFormat(Qt::PlainText);
    commands->setTextInteractionFlags(Qt::TextSelectableByMouse);
    commands->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lines->addWidget(commands);
    return note;
}

QString abbreviatedPath(const QString& path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// A folder's name is outside text: shown literally, in the label and in its tooltip (which
// would otherwise take markup in the name for its own).
QLabel* folderLabel(const QString& path)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    const QString shown = QDir::toNativeSeparators(abbreviatedPath(path));
    label->setText(label->fontMetrics().elidedText(shown, Qt::ElideMiddle, folderLabelWidth));
    label->setMaximumWidth(folderLabelWidth);
    label->setToolTip(Qt::convertFromPlainText(OutsideText::readable(shown), Qt::WhiteSpaceNoWrap));
    return label;
}

// The folder itself when it exists, else its closest existing ancestor: a dialog asked to start
// in a missing folder starts wherever the process happens to run.
QString nearestExistingFolder(QString path)
{
    while (!QFileInfo(path).isDir() && !QDir(path).isRoot() && !path.isEmpty())
        path = QFileInfo(path).path();
    return path;
}

// A language is chosen from the open list only. A closed combo box would switch at once on an
// arrow key, a typed letter or the wheel, and each switch rebuilds the window in another
// language under the user's hands; those open the list (keys) or do nothing (wheel) instead.
class ChoiceOnly : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QComboBox*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        // Combinations belong to the window's shortcuts.
        if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (press->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            box->showPopup();
            return true;
        }
    }
};

QLineEdit* textField(const QString& text)
{
    auto* field = new QLineEdit(text);
    field->setFixedWidth(fieldWidth);
    // The example address is text to read too.
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText,
                     Contrast::readable(palette.color(QPalette::PlaceholderText), palette.color(QPalette::Base)));
    field->setPalette(palette);
    return field;
}

}

SettingsWindowController& SettingsWindowController::shared()
{
    // Never destroyed: the window may be reopened until the process ends.
    static auto* const instance = new SettingsWindowController;
    return *instance;
}

SettingsWindowController::SettingsWindowController() : m_warning(new QLabel)
{
    m_warning->setObjectName(QStringLiteral("warning"));
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setWordWrap(true);
    m_warning->hide();
    connect(&Settings::notifier(), &SettingsNotifier::writeFailed, this,
            &SettingsWindowController::settingsNotWritten);
}

void SettingsWindowController::setHotKeyWay(HotKeyWay way)
{
    m_hotKeyWay = way;
    rebuild();
}

void SettingsWindowController::setHotKeyFailures(std::function<QList<Shortcut>()> failures)
{
    m_hotKeyFailures = std::move(failures);
}

void SettingsWindowController::setQuitAction(std::function<void()> quit)
{
    m_quitAction = std::move(quit);
    rebuild();
}

void SettingsWindowController::show()
{
    if (!m_settingsWindow)
        createWindow();
    // What reading the stored key found is told where the key can be changed.
    Settings::shareToken();
    if (TokenStore::lastFinding() == TokenStore::Finding::madePrivate)
        m_keptWarning = L(S::keyFileMadePrivate);
    else if (TokenStore::lastFinding() == TokenStore::Finding::malformed)
        m_keptWarning = L(S::storedKeyMalformed);
    rebuild();
    const QRect screen = m_settingsWindow->screen()->availableGeometry();
    m_settingsWindow->move(screen.center() - m_settingsWindow->rect().center());
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

WriteResult SettingsWindowController::snapshots(const QString& dir)
{
    // Made as the icon set makes its folder; one that cannot be made fails every write below.
    QDir().mkpath(dir);
    const Lang stored = Settings::language();
    WriteResult result = WriteResult::done();
    for (Lang lang : allLangs()) {
        Settings::setLanguage(lang);
        show();
        const QImage image = m_settingsWindow->grab().toImage();
        WriteResult written = PngWriter::write(image, dir + QStringLiteral("/settings-") + rawValue(lang) + QStringLiteral(".png"));
        if (result.ok())
            result = std::move(written);
    }
    Settings::setLanguage(stored);
    m_settingsWindow->close();
    return result;
}

void SettingsWindowController::createWindow()
{
    m_settingsWindow = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                             | Qt::WindowCloseButtonHint);
    m_settingsWindow->setObjectName(QStringLiteral("settingsWindow"));
    m_settingsWindow->resize(initialSize);
    m_settingsWindow->installEventFilter(this);
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_settingsWindow && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::rebuild()
{
    if (!m_settingsWindow)
        return;
    m_settingsWindow->setWindowTitle(L(S::settingsTitle));

    auto* languagePopUp = new QComboBox;
    languagePopUp->setObjectName(QStringLiteral("languagePopUp"));
    for (Lang lang : allLangs())
        languagePopUp->addItem(nativeName(lang));
    languagePopUp->setCurrentIndex(std::max<qsizetype>(allLangs().indexOf(Settings::language()), 0));
    languagePopUp->installEventFilter(new ChoiceOnly(languagePopUp));
    // The open list is read out under the row's title.
    languagePopUp->view()->setAccessibleName(L(S::language));
    connect(languagePopUp, &QComboBox::activated, this, &SettingsWindowController::languageChanged);

    const QPointer<SettingsWindowController> self(this);
    auto* areaRecorder = new ShortcutRecorder(Settings::areaShortcut());
    areaRecorder->setObjectName(QStringLiteral("areaRecorder"));
    areaRecorder->setOnChange([self](const Shortcut& shortcut) { return self && self->apply(shortcut, true); });
    auto* fullRecorder = new ShortcutRecorder(Settings::fullShortcut());
    fullRecorder->setObjectName(QStringLiteral("fullRecorder"));
    fullRecorder->setOnChange([self](const Shortcut& shortcut) { return self && self->apply(shortcut, false); });

    QLabel* folder = folderLabel(Settings::saveFolder().toLocalFile());
    folder->setObjectName(QStringLiteral("folderLabel"));
    auto* changeButton = new QPushButton(L(S::change));
    changeButton->setObjectName(QStringLiteral("changeButton"));
    connect(changeButton, &QPushButton::clicked, this, &SettingsWindowController::chooseFolder);
    auto* folderRow = new QWidget;
    auto* folderLayout = new QHBoxLayout(folderRow);
    folderLayout->setContentsMargins(QMargins());
    folderLayout->setSpacing(folderRowSpacing);
    folderLayout->addWidget(folder);
    folderLayout->addWidget(changeButton);
    // The row's label leads to its button, which tells a screen reader the folder it changes.
    folderRow->setFocusProxy(changeButton);
    changeButton->setAccessibleDescription(QDir::toNativeSeparators(Settings::saveFolder().toLocalFile()));

    m_serverField = textField(Settings::shareServer());
    m_serverField->setObjectName(QStringLiteral("serverField"));
    m_serverField->setPlaceholderText(serverPlaceholder);
    connect(m_serverField, &QLineEdit::editingFinished, this, &SettingsWindowController::saveShare);
    m_tokenField = textField(Settings::shareToken());
    m_tokenField->setObjectName(QStringLiteral("tokenField"));
    m_tokenField->setEchoMode(QLineEdit::Password);
    connect(m_tokenField, &QLineEdit::editingFinished, this, &SettingsWindowController::saveShare);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(gridSpacing);
    grid->setVerticalSpacing(gridSpacing);
    int row = 0;
    // A titled row's label is the buddy of its control, which screen readers take as the
    // control's label; a field, whose own text is its value, is named by the title too.
    const auto addRow = [&](const QString& title, QWidget* control) {
        if (!title.isEmpty()) {
            auto* label = new QLabel(title);
            label->setBuddy(control->focusProxy() ? control->focusProxy() : control);
            if (!control->focusProxy())
                control->setAccessibleName(title);
            grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        }
        grid->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    };
    addRow(L(S::language), languagePopUp);
    addRow(L(S::areaShortcut), areaRecorder);
    addRow(L(S::fullShortcut), fullRecorder);
    addRow(QString(), hintLabel(L(S::shortcutHint)));
    if (QWidget* note = hotKeyWayNote(m_hotKeyWay))
        addRow(QString(), note);
    addRow(L(S::saveFolder), folderRow);
    addRow(L(S::shareServer), m_serverField.data());
    addRow(L(S::shareToken), m_tokenField.data());
    addRow(QString(), hintLabel(L(S::shareHint)));

    auto* resetButton = new QPushButton(L(S::resetDefaults));
    resetButton->setObjectName(QStringLiteral("resetButton"));
    connect(resetButton, &QPushButton::clicked, this, &SettingsWindowController::resetDefaults);

    m_warning->clear();
    m_warning->hide();
    if (!m_keptWarning.isEmpty())
        showWarning(QString());

    auto* newContent = new QWidget(m_settingsWindow);
    newContent->setObjectName(QStringLiteral("content"));
    auto* stack = new QVBoxLayout(newContent);
    stack->setSpacing(stackSpacing);
    stack->setContentsMargins(contentInset, contentInset, contentInset, contentInset);
    stack->addLayout(grid);
    stack->addWidget(m_warning, 0, Qt::AlignLeft);
    if (m_quitAction) {
        const Shortcut quitKeys{KeyTable::keyCodeNamed("Q"), HotKeyModifier::command};
        auto* quitButton = new QPushButton(L(S::menuQuit) + QStringLiteral(" (") + quitKeys.display() + QLatin1Char(')'));
        quitButton->setObjectName(QStringLiteral("quitButton"));
        quitButton->setShortcut(QKeySequence(QKeyCombination(KeyCodes::qtModifiers(quitKeys.modifiers),
                                                             *KeyCodes::qtKey(quitKeys.keyCode))));
        connect(quitButton, &QPushButton::clicked, this, [this] { m_quitAction(); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(resetButton);
        buttons->addStretch(1);
        buttons->addWidget(quitButton);
        stack->addLayout(buttons);
    } else {
        stack->addWidget(resetButton, 0, Qt::AlignLeft);
    }

    // The old controls may be in the middle of delivering the click that asked for this
    // rebuild, so they go once control is back in the event loop.
    if (m_content) {
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = newContent;
    m_content->show();
    fitWindowToContent();
}

void SettingsWindowController::fitWindowToContent()
{
    if (!m_settingsWindow || !m_content)
        return;
    QLayout* layout = m_content->layout();
    layout->invalidate();
    // Includes the height the wrapping labels need at the width they get.
    const QSize size = layout->totalSizeHint();
    m_content->setGeometry(QRect(QPoint(), size));
    m_settingsWindow->setFixedSize(size);
}

bool SettingsWindowController::apply(const Shortcut& shortcut, bool forArea)
{
    m_keptWarning.clear();
    const Shortcut other = forArea ? Settings::fullShortcut() : Settings::areaShortcut();
    if (shortcut == other) {
        showWarning(L(S::hotkeyDuplicate));
        return false;
    }
    if (forArea)
        Settings::setAreaShortcut(shortcut);
    else
        Settings::setFullShortcut(shortcut);
    // Storing has re-registered the hot keys before returning, so the failures are current.
    if (m_hotKeyFailures && m_hotKeyFailures().contains(shortcut)) {
        showWarning(L(S::hotkeyTaken, shortcut.display()));
        return true;
    }
    showWarning(QString());
    return true;
}

void SettingsWindowController::showWarning(const QString& text)
{
    // A change that could not be stored is still reported when the action that made it ends
    // by clearing the warning.
    const QString shown = text.isEmpty() ? std::exchange(m_keptWarning, QString()) : text;
    // Red, as dark or light as the window's ground needs for it to read.
    QPalette palette = m_warning->palette();
    palette.setColor(QPalette::WindowText,
                     Contrast::readable(SystemColors::red, QApplication::palette().color(QPalette::Window)));
    m_warning->setPalette(palette);
    m_warning->setText(shown);
    if (!shown.isEmpty())
        fitWrappingLabel(m_warning, warningWidth);
    m_warning->setHidden(shown.isEmpty());
    fitWindowToContent();
}

void SettingsWindowController::languageChanged(int index)
{
    m_keptWarning.clear();
    const Lang lang = allLangs().value(std::max(index, 0));
    if (lang == Settings::language())
        return;
    saveShare();
    Settings::setLanguage(lang);
    // Not inside the pop-up's own signal: the rebuild replaces the pop-up.
    QMetaObject::invokeMethod(
        qApp,
        [self = QPointer<SettingsWindowController>(this)] {
            if (self)
                self->rebuild();
        },
        Qt::QueuedConnection);
}

void SettingsWindowController::chooseFolder()
{
    if (!m_settingsWindow)
        return;
    auto* dialog = new QFileDialog(m_settingsWindow, L(S::menuFolder),
                                   nearestExistingFolder(Settings::saveFolder().toLocalFile()));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::accepted, this, [this, dialog] {
        const QList<QUrl> chosen = dialog->selectedUrls();
        if (chosen.isEmpty())
            return;
        m_keptWarning.clear();
        saveShare();
        Settings::setSaveFolder(chosen.first());
        rebuild();
    });
    dialog->open();
}

void SettingsWindowController::resetDefaults()
{
    m_keptWarning.clear();
    saveShare();
    Settings::resetToDefaults();
    rebuild();
}

void SettingsWindowController::saveShare()
{
    m_keptWarning.clear();
    if (m_serverField && m_serverField->text() != Settings::shareServer())
        Settings::setShareServer(m_serverField->text());
    if (m_tokenField && m_tokenField->text().trimmed() != Settings::shareToken())
        saveToken();
}

// A key that would break the request it goes into is refused here, where the user can see why.
void SettingsWindowController::saveToken()
{
    const QString key = m_tokenField->text().trimmed();
    if (!key.isEmpty() && !TokenStore::isWellFormed(key)) {
        keepWarning(L(S::keyMalformed));
        return;
    }
    if (const WriteResult stored = Settings::setShareToken(key); !stored.ok()) {
        keepWarning(L(S::keyNotSaved, stored.reason()));
        return;
    }
    showWarning(QString());
}

void SettingsWindowController::settingsNotWritten(const QString& fileName)
{
    keepWarning(L(S::settingsNotSaved, QDir::toNativeSeparators(fileName)));
}

// Shown until the end of the action that made the change: what follows the change (a rebuild,
// a cleared warning) would otherwise hide it at once.
void SettingsWindowController::keepWarning(const QString& text)
{
    m_keptWarning = text;
    if (m_settingsWindow && m_content)
        showWarning(text);
}

void SettingsWindowController::windowWillClose()
{
    // Ends an edit in progress the way leaving the field would.
    if (QWidget* focused = m_settingsWindow->focusWidget())
        focused->clearFocus();
    saveShare();
}

#include "SettingsWindow.moc"
