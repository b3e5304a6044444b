#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or $TAVELIN_FUZZ_DIR) and runs each
# for $TAVELIN_FUZZ_SECONDS (25 by default), starting from the seeds in tests/fuzz/corpus.
# New inputs go to a scratch corpus, never into the repository; a crash leaves its input in
# the build folder and fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_FUZZ_DIR:-$root/build-fuzz}
seconds=${TAVELIN_FUZZ_SECONDS:-25}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR=$root
cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Impossible requests for memory are refused as the system refuses them (see test.sh).
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp
for target in image_loader shortcut_json share_reply png_round_trip settings_file portal_picture upload_body; do
  scratch="$build/corpus/$target"
  mkdir -p "$scratch" "$build/crashes"
  echo "fuzzing $target for ${seconds}s"
  "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$target-" "$scratch" "$root/tests/fuzz/corpus/$target" \
    > "$build/$target.log" 2>&1 || { tail -n 60 "$build/$target.log"; exit 1; }
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$target.log" | tail -n 1
done
