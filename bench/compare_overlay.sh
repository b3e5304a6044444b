#!/usr/bin/env bash
# Runs the Wayland area selection's start (bench/wayland_overlay.cpp) for a baseline build and
# this one side by side, their runs interleaved in one headless sway session, and prints each
# step's median at 1080p and 5K with the ratios, and the tool's resident memory.
# Usage: bench/compare_overlay.sh BASELINE_BUILD_DIR [repetitions] [build dir]
#   (this build: build/, or $TAVELIN_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/common/interleaved.sh"
baseline=${1:?usage: compare_overlay.sh BASELINE_BUILD_DIR [repetitions] [build dir]}
repetitions=${2:-5}
build=${3:-${TAVELIN_BUILD_DIR:-$root/build}}
json=$build/bench/wayland_overlay.json
run_interleaved "bench_wayland_overlay" "$json" "$baseline" "$build" "$repetitions"
python3 - "$json" <<'PY'
import json, statistics, sys
runs = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("run_type") == "iteration" and not run.get("error_occurred"):
        _, screen, build = run["run_name"].split("/")[:3]
        runs.setdefault((screen, build), []).append(run)

def median(screen, build, value):
    values = [value(run) for run in runs.get((screen, build), [])]
    return statistics.median(values) if values else float("nan")

steps = [("tool started -> portal read", lambda r: r["portal_read"]),
         ("portal read -> overlay shown", lambda r: r["overlay_shown"] - r["portal_read"]),
         ("tool started -> overlay shown", lambda r: r["overlay_shown"]),
         ("tool's resident memory, MiB", lambda r: r["tool_rss_MiB"])]
for screen in ["1920x1080", "5120x2880"]:
    print(f"\n{screen}: medians of {len(runs.get((screen, 'new'), []))} interleaved runs, ms")
    print(f"  {'step':32s} {'base':>8s} {'new':>8s} {'ratio':>6s}")
    for title, value in steps:
        base, new = median(screen, "base", value), median(screen, "new", value)
        print(f"  {title:32s} {base:8.1f} {new:8.1f} {new / base if base else float('nan'):6.2f}")
PY
