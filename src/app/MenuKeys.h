#pragma once

#include "settings/Shortcut.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

// The keys of a tray menu's items, shown after their titles and working while the menu is open.
// An open pop-up menu holds the keyboard, so neither window shortcuts nor the global hot keys
// would see a press there; this filter runs the item instead.
class MenuKeys : public QObject {
    Q_OBJECT
public:
    explicit MenuKeys(QMenu* menu);

    // Shows `keys` beside the action's title and runs the action when they are pressed.
    void add(QAction* action, const Shortcut& keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QAction> action;
        Shortcut keys;
    };
    QMenu* m_menu;
    QList<Entry> m_entries;
};
