#pragma once

#include <functional>

// Runs the event loop until `done` holds or `limitMs` has passed, asking `done` every `pollMs`;
// tells whether it holds. A `done` that starts a process wants a longer pause between asks.
bool runUntil(const std::function<bool()>& done, int limitMs = 5000, int pollMs = 2);

// Runs the event loop for `ms` milliseconds.
void runFor(int ms);
