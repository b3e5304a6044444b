#include "app/HotKeyFailures.h"

// No application delegate exists yet, so no hot key has been registered and none has failed.
// With the delegate this becomes the lookup of its hotKeyFailures (none when it is gone).
QList<Shortcut> currentHotKeyFailures()
{
    return {};
}
