#pragma once

#include <pthread.h>

extern "C" {

// Where a section ran, as which of its region's sections, and how often in all.
struct FixtureSection {
    pthread_t thread;
    int order;
    int runs;
};

// The size of the team a region that asks for four threads gets.
int fixture_team_size();
// Runs a region of three sections, each recording itself in `sections[i]`.
void fixture_sections(FixtureSection* sections);
}
