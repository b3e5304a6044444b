#!/usr/bin/env bash
# Runs the PNG benchmark once and compares our writer with Qt's default PNG encoder on the same
# 5120 × 2880 screenshot: time (target ≤ 0.3 × Qt's) and file size (target ≤ Qt's).
# Usage: bench/compare_png.sh [build dir]   (default: build/, or $TAVELIN_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TAVELIN_BUILD_DIR:-$root/build}}
json=$(QT_QPA_PLATFORM=offscreen "$build/bench/bench_png_writer" --benchmark_format=json 2>/dev/null)
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.loads(sys.argv[1])["benchmarks"]}
ours, qt = runs["ourPngWriter"], runs["qtPngWriter"]
time_ratio = ours["real_time"] / qt["real_time"]
cpu_ratio = ours["cpu_time"] / qt["cpu_time"]
size_ratio = ours["bytes"] / qt["bytes"]
print(f"ours: {ours['real_time']:.0f} ms (cpu {ours['cpu_time']:.0f} ms), {ours['bytes']/1e6:.2f} MB")
print(f"Qt:   {qt['real_time']:.0f} ms (cpu {qt['cpu_time']:.0f} ms), {qt['bytes']/1e6:.2f} MB")
print(f"time ratio {time_ratio:.2f} (cpu {cpu_ratio:.2f}), target <= 0.30: {'met' if time_ratio <= 0.3 else 'MISSED'}")
print(f"size ratio {size_ratio:.3f}, target <= 1: {'met' if size_ratio <= 1 else 'MISSED'}")
sys.exit(0 if time_ratio <= 0.3 and size_ratio <= 1 else 1)
PY
