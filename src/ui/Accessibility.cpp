/*
 * Replaces the accessible interfaces Qt would pick for a few widgets. After install() has
 * registered describe(), Qt passes it a class name and an object, and gets back either an
 * interface made for that widget or null. Segments get an interface that reads its state live from
 * the button and turns a press into a real click.
 */
#include "ui/Accessibility.h"

#include "ui/SegmentedControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QToolButton>
#include <QWidget>

namespace Accessibility {

namespace {

class SegmentInterface : public QAccessibleWidget {
public:
    explicit SegmentInterface(QToolButton* segment) : QAccessibleWidget(segment, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = segment()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        // click() rather than setChecked(), since only a click makes the button group emit
        // idClicked, from which SegmentedControl reports selectionChanged.
        if (actionName == pressAction() && segment()->isEnabled())
            segment()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    // The cast holds because the constructor takes nothing but a QToolButton.
    QToolButton* segment() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* describe(const QString& className, QObject* object)
{
    if (className == QLatin1String("SegmentedControl"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    if (className == QLatin1String("QToolButton") && qobject_cast<SegmentedControl*>(object->parent()))
        return new SegmentInterface(static_cast<QToolButton*>(object));
    // Reached for a widget whose own class no description claims; popups and tool windows
    // are no windows to the user.
    if (className == QLatin1String("QWidget") && object->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(object);
        if (widget->windowType() == Qt::Window)
            return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // Null declines the object, leaving Qt to go on with its other ways of finding an interface.
    return nullptr;
}

}

void install()
{
    // The static's initializer runs once, so later calls don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    (void)installed;
}

}
