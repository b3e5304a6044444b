#!/usr/bin/env bash
# Configures and builds Tavelin in Release into build/ (or $TAVELIN_BUILD_DIR). Arguments go to
# the configure step (scripts/start.sh leaves tests and benchmarks out; -DTAVELIN_SANITIZE=ON
# builds under the sanitizers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_BUILD_DIR:-$root/build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR=$root
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
