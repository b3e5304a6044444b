#include "app/HotKeys.h"

#include "app/BoundCommands.h"
#include "app/PortalShortcuts.h"
#include "app/X11HotKeys.h"
#include "system/WaylandDisplay.h"

std::unique_ptr<HotKeys> HotKeys::forSession(Actions actions, std::function<void(HotKeyWay)> told)
{
    // A Wayland session lets no client grab keys, whatever platform Qt talks to (Xwayland
    // included): the desktop's GlobalShortcuts portal holds them where there is one; elsewhere
    // the user binds our capture commands in the desktop's settings.
    if (!WaylandDisplay::isNamed()) {
        told(HotKeyWay::keyGrabs);
        return std::make_unique<X11HotKeys>(std::move(actions));
    }
    if (!PortalShortcuts::isOffered()) {
        told(HotKeyWay::desktopCommands);
        return std::make_unique<BoundCommands>();
    }
    told(HotKeyWay::portal);
    return std::make_unique<PortalShortcuts>(std::move(actions), [told] { told(HotKeyWay::portalFailed); });
}
