#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless; then the whole suite again
# built with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; then each fuzz
# target for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_BUILD_DIR:-$root/build}
sanitized=${TAVELIN_SANITIZED_BUILD_DIR:-$root/build-asan}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The benchmarks are measured in the plain build only.
TAVELIN_BUILD_DIR=$sanitized "$root/scripts/build.sh" -DTAVELIN_SANITIZE=ON -DTAVELIN_BENCHMARKS=OFF
# No test may reach the user's display; the end-to-end tests start their own Xvfb.
unset DISPLAY WAYLAND_DISPLAY
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 600)
# Leaks are reported when each program exits; Tesseract's and fontconfig's caches are theirs.
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd "$sanitized" && ctest --output-on-failure -j"$(nproc)" --timeout 1200
)
"$root/scripts/fuzz.sh"
