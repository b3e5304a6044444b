#include "app/HotKeyFailures.h"

#include "app/AppDelegate.h"

QList<Shortcut> currentHotKeyFailures()
{
    const AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->hotKeyFailures() : QList<Shortcut>();
}
