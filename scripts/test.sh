#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless; then builds the project again
# under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer in its own folder
# and runs the whole suite there; then runs each fuzz target for a bounded time. Each stage
# prints how long it took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_BUILD_DIR:-$root/build}
sanitized=${TAVELIN_SANITIZE_DIR:-$root/build-asan}
export TAVELIN_FUZZ_SECONDS=${TAVELIN_FUZZ_SECONDS:-25}

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name took $((SECONDS - start)) s"
}

suite() {
  # No test may reach the user's display; the end-to-end tests start their own Xvfb.
  local dir=$1
  shift
  (unset DISPLAY WAYLAND_DISPLAY && cd "$dir" && ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@")
}

sanitized_build() {
  TAVELIN_BUILD_DIR=$sanitized "$root/scripts/build.sh" -DBUILD_TESTING=ON -DTAVELIN_BENCHMARKS=OFF \
    -DTAVELIN_SANITIZE=ON
  # The text detector's model, as fetched for the first build.
  mkdir -p "$sanitized/text-model"
  cp -u "$build/text-model/text-detector.onnx" "$sanitized/text-model/"
}

sanitized_suite() {
  # Any report fails the test that caused it. Leaks are reported at exit, and only the library
  # objects named in the suppression file are excused. A request for more memory than can exist
  # is refused, as the system's allocator refuses it: image decoders ask for one when a file
  # lies about its size, and must cope with the refusal.
  export ASAN_OPTIONS=detect_leaks=1:exitcode=23:allocator_may_return_null=1
  export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  suite "$sanitized"
}

stage "install" "$root/scripts/install-deps.sh" --test
stage "build" "$root/scripts/build.sh" -DBUILD_TESTING=ON -DTAVELIN_BENCHMARKS=ON
stage "suite" suite "$build"
stage "sanitizer build" sanitized_build
stage "sanitizer suite" sanitized_suite
stage "fuzzing" "$root/scripts/fuzz.sh"
