#pragma once

#include <functional>

// Work that may never end (a read from a share that hangs), on a thread of its own that the
// program never waits for: quitting ends the process even while the thread is stuck, where a
// pool's thread would hold the quit until the work returns.
namespace UnwaitedWork {

// Runs `work` on a new thread; the function it returns then runs on the main thread, unless
// the application has begun to end by then, in which case it is dropped.
void run(std::function<std::function<void()>()> work);

}
