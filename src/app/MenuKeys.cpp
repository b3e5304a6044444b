#include "app/MenuKeys.h"

#include "settings/KeyCodes.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

MenuKeys::MenuKeys(QMenu* menu) : QObject(menu), m_menu(menu)
{
    menu->installEventFilter(this);
}

void MenuKeys::add(QAction* action, const Shortcut& keys)
{
    // The text after a tab is what a menu shows in its key column; Qt's own rendering of a
    // QKeySequence would name Super "Meta" and follow Qt's translations.
    action->setText(action->text() + QLatin1Char('\t') + keys.display());
    m_entries.append({action, keys});
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_menu || event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<const QKeyEvent*>(event);
    const std::optional<quint32> keyCode = KeyCodes::fromKeyEvent(*press);
    if (!keyCode)
        return false;
    const Shortcut pressed{*keyCode, KeyCodes::hotKeyModifiers(press->modifiers())};
    for (const Entry& entry : m_entries) {
        if (entry.keys != pressed || !entry.action)
            continue;
        m_menu->close();
        entry.action->trigger();
        return true;
    }
    return false;
}
