#include "ui/KeyboardClick.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>

namespace KeyboardClick {

namespace {

class ReturnFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        const bool isReturn = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        // With modifiers the key belongs to the window's shortcuts.
        if (!isReturn || (press->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

}

void onReturn(QAbstractButton& button)
{
    // One filter serves every button; it lives as long as the application.
    static auto* const filter = new ReturnFilter(QCoreApplication::instance());
    button.installEventFilter(filter);
}

}
