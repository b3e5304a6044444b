#pragma once

#include "settings/Shortcut.h"

#include <QList>

// The shortcuts whose last global hot-key registration failed, as the application delegate
// knows them right now; empty while there is no application delegate. The settings window asks
// right after storing a shortcut, when the delegate has already registered it anew.
QList<Shortcut> currentHotKeyFailures();
