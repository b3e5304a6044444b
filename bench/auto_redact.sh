#!/usr/bin/env bash
# Times AutoRedact::detect against `OMP_THREAD_LIMIT=1 tesseract IMAGE - -l ukr+rus+eng` on the
# two dense screenshots under bench/data, in one run, and checks that every sensitive item the
# command reads is hidden by ours. Prints each benchmark, then per image and per speed lever:
# real and CPU seconds of ours and of the command, their ratios, and the items missed.
# Extra arguments go to the benchmark (e.g. --benchmark_filter='cli|detect').
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_BUILD_DIR:-$root/build}
command -v tesseract >/dev/null || { echo "tesseract (package tesseract-ocr) is missing" >&2; exit 1; }
cmake --build "$build" --target bench_auto_redact >/dev/null
exec "$build/bench/bench_auto_redact" "$@"
