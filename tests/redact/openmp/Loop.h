#pragma once

extern "C" {

// The size of the team that shares a dynamically scheduled loop, asking for four threads.
int fixture_loop_team_size();
}
