#!/usr/bin/env bash
# Runs the bound command on headless GNOME (bench/gnome_full_shot.cpp) for a baseline build and
# this one, with the portal call alone, their runs interleaved, and prints each mark's median
# and each build's editor shown against the portal's time.
# Target: this build's editor shown within twice the portal call alone.
# Usage: bench/compare_gnome_full_shot.sh BASELINE_BUILD_DIR [repetitions] [build dir]
#   (this build: build/, or $TAVELIN_BUILD_DIR); takes /tmp/tavelin-wayland.lock for its session.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/common/interleaved.sh"
baseline=${1:?usage: compare_gnome_full_shot.sh BASELINE_BUILD_DIR [repetitions] [build dir]}
repetitions=${2:-7}
build=${3:-${TAVELIN_BUILD_DIR:-$root/build}}
json=$build/bench/gnome_full_shot.json
exec 9>/tmp/tavelin-wayland.lock
flock 9
run_interleaved "bench_gnome_full_shot" "$json" "$baseline" "$build" "$repetitions"
python3 - "$json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))
marks = results["context"]["road_steps"].split(",")
runs = {}
for run in results["benchmarks"]:
    if run.get("run_type") == "iteration" and not run.get("error_occurred"):
        parts = run["run_name"].split("/")
        runs.setdefault(parts[2] if parts[0] == "road" else "portal", []).append(run)

def median(name, mark):
    values = [run[mark] for run in runs.get(name, []) if run.get(mark, -1) >= 0]
    return statistics.median(values) if values else float("nan")

portal = median("portal", "portal")
print(f"\nmedians of {len(runs.get('new', []))} interleaved runs, ms after the later start")
print(f"  {'portal call alone':16s} {portal:8.1f}")
print(f"  {'mark':16s} {'base':>8s} {'new':>8s} {'ratio':>6s}")
for mark in marks:
    base, new = median("base", mark), median("new", mark)
    print(f"  {mark:16s} {base:8.1f} {new:8.1f} {new / base if base else float('nan'):6.2f}")
for name in ("base", "new"):
    print(f"  {name}: editor shown {median(name, marks[-1]) / portal:.2f} x the portal call alone")
met = median("new", marks[-1]) <= 2 * portal
print(f"  target: editor shown within 2 x the portal call alone: {'met' if met else 'MISSED'}")
sys.exit(0 if met else 1)
PY
