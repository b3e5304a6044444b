#pragma once

// Every window of Tavelin is drawn by the CPU. Qt would still load the desktop's GL driver for
// them: its xcb platform when a window asks for GL, and its Wayland platform (6.4) for any
// window it might frame itself, since it draws frames only where its EGL buffer integration
// says it may. A GL driver costs start-up time and memory for nothing here, and Mesa's software
// driver leaves allocations behind when it is unloaded. These choices, made before the
// application object exists, keep the drivers out.
namespace RasterPlatform {

// For a program whose only windows have no frame (the capture tool's overlay).
void chooseForFramelessWindows();
// For a program with framed windows: on Wayland the drivers stay out only where the
// compositor draws the frames itself; elsewhere (GNOME) Qt's own frames need them.
void chooseForFramedWindows();

}
