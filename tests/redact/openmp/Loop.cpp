// A library that shares a loop's work out dynamically, which a team of one run inline would not
// do as the runtime does.
#include "Loop.h"

#include <omp.h>

extern "C" int fixture_loop_team_size()
{
    int size = 0;
#pragma omp parallel for schedule(dynamic) num_threads(4)
    for (int i = 0; i < 64; ++i) {
        if (i == 0)
            size = omp_get_num_threads();
    }
    return size;
}
