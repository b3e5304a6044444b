#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" --test
"$root/scripts/build.sh" -DBUILD_TESTING=ON -DTAVELIN_BENCHMARKS=ON
# No test may reach the user's display; the end-to-end tests start their own Xvfb.
unset DISPLAY WAYLAND_DISPLAY
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
