#!/usr/bin/env bash
# Runs the re-render attack on blurred text widely (bench_blur_attack; its options pass through):
# 960 values by default, against the old squares of their own means, the mosaic, and the mean of
# eight exports with fresh shades.
set -euo pipefail
build=${TAVELIN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}
exec "$build/bench/bench_blur_attack" "$@"
