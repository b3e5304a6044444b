// A library whose OpenMP regions are all of the kinds that can be run inline.
#include "Regions.h"

#include <omp.h>

extern "C" {

int fixture_team_size()
{
    int size = 0;
#pragma omp parallel num_threads(4)
    {
        if (omp_get_thread_num() == 0)
            size = omp_get_num_threads();
    }
    return size;
}

void fixture_sections(FixtureSection* sections)
{
    int order = 0;
#pragma omp parallel sections num_threads(3)
    {
#pragma omp section
        sections[0] = {pthread_self(), __atomic_fetch_add(&order, 1, __ATOMIC_RELAXED), sections[0].runs + 1};
#pragma omp section
        sections[1] = {pthread_self(), __atomic_fetch_add(&order, 1, __ATOMIC_RELAXED), sections[1].runs + 1};
#pragma omp section
        sections[2] = {pthread_self(), __atomic_fetch_add(&order, 1, __ATOMIC_RELAXED), sections[2].runs + 1};
    }
}
}
