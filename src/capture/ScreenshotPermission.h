#pragma once

// The answer a desktop remembers to "may this program take screenshots?". GNOME asks once for
// every program without a sandbox (they share the empty app id) and stores the answer in the
// portal's permission store; after a "no" it refuses every screenshot without asking.
namespace ScreenshotPermission {

// Whether the store holds a "no" for programs without a sandbox.
bool isDenied();
// Forgets that answer, so that the desktop asks again at the next screenshot. False when the
// store could not be reached or kept it.
bool askAgain();

}
