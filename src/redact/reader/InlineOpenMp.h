#pragma once

// A library built with OpenMP enters a parallel region through its runtime, which starts a team
// of threads and, even for a team of one, allocates it and wakes its waiters through the kernel
// when the region ends. A library that enters a region for every step of a small loop spends
// more on that than on the loop. Taken over, the library runs each of its regions directly on
// the calling thread, as a team of one, and everyone else keeps the real runtime.
namespace InlineOpenMp {

// Takes over the regions of the library that holds `addressInLibrary`, which must do its work
// right in a team of one thread. Only a library whose every call into the runtime's region and
// work-sharing entry points is one handled here is taken over; for any other, nothing changes
// and the answer is false. Must run before the library's first region, and not while another
// thread may be inside one.
bool takeOver(const void* addressInLibrary);

}
