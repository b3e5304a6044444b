#!/usr/bin/env bash
# Runs the hand-over of a bound command (bench/hand_over.cpp) for a baseline build and this one
# side by side, their runs interleaved, and prints each mark's median with the ratios.
# Target: the selection shown no later than the baseline's.
# Usage: bench/compare_hand_over.sh BASELINE_BUILD_DIR [repetitions] [build dir]
#   (this build: build/, or $TAVELIN_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/common/interleaved.sh"
baseline=${1:?usage: compare_hand_over.sh BASELINE_BUILD_DIR [repetitions] [build dir]}
repetitions=${2:-7}
build=${3:-${TAVELIN_BUILD_DIR:-$root/build}}
json=$build/bench/hand_over.json
run_interleaved "bench_hand_over" "$json" "$baseline" "$build" "$repetitions"
python3 - "$json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))
marks = results["context"]["road_steps"].split(",")
runs = {}
for run in results["benchmarks"]:
    if run.get("run_type") == "iteration" and not run.get("error_occurred"):
        runs.setdefault(run["run_name"].split("/")[2], []).append(run)

def median(build, mark):
    values = [run[mark] for run in runs.get(build, []) if run.get(mark, -1) >= 0]
    return statistics.median(values) if values else float("nan")

print(f"\nmedians of {len(runs.get('new', []))} interleaved runs, ms after the later start")
print(f"  {'mark':16s} {'base':>8s} {'new':>8s} {'ratio':>6s}")
for mark in marks:
    base, new = median("base", mark), median("new", mark)
    print(f"  {mark:16s} {base:8.1f} {new:8.1f} {new / base if base else float('nan'):6.2f}")
base, new = median("base", marks[-1]), median("new", marks[-1])
met = new <= base
print(f"  target: selection shown no later than the baseline's: {'met' if met else 'MISSED'}")
sys.exit(0 if met else 1)
PY
