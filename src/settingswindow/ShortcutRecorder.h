#pragma once

#include "settings/Shortcut.h"

#include <QPushButton>
#include <functional>
#include <utility>

class QKeyEvent;

// A push button that shows a shortcut and, once clicked, records the next key combination.
// Keys are read by their physical position, so the active keyboard layout does not matter.
class ShortcutRecorder : public QPushButton {
    Q_OBJECT
public:
    explicit ShortcutRecorder(const Shortcut& shortcut, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    Shortcut shortcut() const { return m_current; }
    void setShortcut(const Shortcut& shortcut);

    // Asked whether a recorded combination is taken; true accepts it. Without one every
    // valid combination is taken.
    using ChangeHandler = std::function<bool(const Shortcut&)>;
    void setOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }

    bool isRecording() const { return m_recording; }

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void clicked();
    void setRecording(bool value);
    void handle(const QKeyEvent& event);
    void updateTitle();

    Shortcut m_current;
    ChangeHandler m_onChange;
    bool m_recording = false;
};
