#pragma once

// How the two capture shortcuts reach the program in this session.
enum class HotKeyWay {
    keyGrabs,        // X11: the program grabs the keys itself
    portal,          // Wayland with the GlobalShortcuts portal: the desktop holds them for us
    desktopCommands, // other Wayland desktops: the user binds "tavelin --capture-area|full"
    portalFailed,    // the portal is offered but does not work: bound commands, as above
};
