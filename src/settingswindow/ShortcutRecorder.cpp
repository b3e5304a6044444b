#include "settingswindow/ShortcutRecorder.h"

#include "settings/KeyCodes.h"
#include "settings/KeyNames.h"
#include "settings/Localization.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

constexpr int minimumButtonWidth = 200;

// Pressing a modifier on its own is part of typing a combination, not a key to record.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

}

ShortcutRecorder::ShortcutRecorder(const Shortcut& shortcut, QWidget* parent)
    : QPushButton(parent), m_current(shortcut)
{
    setMinimumWidth(minimumButtonWidth);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, &ShortcutRecorder::clicked);
    updateTitle();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // Whoever dropped its hot keys for the recording must get them back, even when the
    // button goes away mid-recording (the settings window rebuilds its controls).
    if (m_recording)
        setRecording(false);
}

void ShortcutRecorder::setShortcut(const Shortcut& shortcut)
{
    m_current = shortcut;
    updateTitle();
}

bool ShortcutRecorder::event(QEvent* event)
{
    if (m_recording) {
        // Accepting the override keeps the application's shortcuts (menus, mnemonics) from
        // taking the combination first.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Handled here rather than in keyPressEvent, which never sees Tab: that moves focus.
        if (event->type() == QEvent::KeyPress) {
            handle(static_cast<const QKeyEvent&>(*event));
            return true;
        }
    }
    return QPushButton::event(event);
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    if (m_recording)
        setRecording(false);
    QPushButton::focusOutEvent(event);
}

void ShortcutRecorder::clicked()
{
    setRecording(true);
    setFocus(Qt::OtherFocusReason);
}

void ShortcutRecorder::setRecording(bool value)
{
    m_recording = value;
    // A combination another program has grabbed would go to that program; held by this button,
    // the whole keyboard reaches the recorder, so a taken combination can be recorded and
    // warned about. Every way out of recording comes through here and lets go again.
    if (value)
        grabKeyboard();
    else if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
    updateTitle();
    emit Settings::notifier().shortcutRecording(value);
}

void ShortcutRecorder::hideEvent(QHideEvent* event)
{
    if (m_recording)
        setRecording(false);
    QPushButton::hideEvent(event);
}

void ShortcutRecorder::handle(const QKeyEvent& event)
{
    if (isModifierKey(event.key()))
        return;
    const std::optional<quint32> keyCode = KeyCodes::fromKeyEvent(event);
    if (keyCode == KeyCode::escape) {
        setRecording(false);
        return;
    }
    const Shortcut candidate{keyCode.value_or(0), KeyCodes::hotKeyModifiers(event.modifiers())};
    if (!candidate.isUsableHotKey() || !keyCode || !KeyNames::name(*keyCode)) {
        QApplication::beep();
        return;
    }

    setRecording(false);
    if (!m_onChange || m_onChange(candidate))
        setShortcut(candidate);
    else
        QApplication::beep();
}

void ShortcutRecorder::updateTitle()
{
    setText(m_recording ? L(S::pressShortcut) : m_current.display());
    // The window names the button by its row; what it holds is read after the name.
    setAccessibleDescription(text());
}
