#pragma once

#include <functional>

// Runs the event loop until `done` holds or `limitMs` has passed; tells whether it holds.
bool runUntil(const std::function<bool()>& done, int limitMs = 5000);

// Runs the event loop for `ms` milliseconds.
void runFor(int ms);
