/*
 * Asks the live application delegate on each call and falls back to an empty list or key grabs
 * without one.
 */
#include "app/HotKeyFailures.h"

#include "app/AppDelegate.h"
#include "app/HotKeyWay.h"

QList<Shortcut> currentHotKeyFailures()
{
    const AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->hotKeyFailures() : QList<Shortcut>();
}

HotKeyWay currentHotKeyWay()
{
    const AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->hotKeyWay() : HotKeyWay::keyGrabs;
}
