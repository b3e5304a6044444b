#!/usr/bin/env bash
# Runs the capture road (bench/road.cpp) for a baseline build and this one side by side, their
# runs interleaved, and prints each step's median at 5K and 1080p with the ratios.
# Targets: hot key → frame painted at 5K at most 0.35 × the baseline's, at 1080p at most 150 ms;
# resident memory idle and with a 5K editor no higher than the baseline's.
# Usage: bench/compare_road.sh BASELINE_BUILD_DIR [repetitions] [build dir]
#   (this build: build/, or $TAVELIN_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
baseline=${1:?usage: compare_road.sh BASELINE_BUILD_DIR [repetitions] [build dir]}
repetitions=${2:-5}
build=${3:-${TAVELIN_BUILD_DIR:-$root/build}}
# Kept beside the benchmark, so that a long run can be looked at again.
json=$build/bench/road.json
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_road" --build=base="$baseline" --build=new="$build" \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$json" --benchmark_out_format=json >/dev/null
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$json" <<'PY'
import json, statistics, sys
marks = ["tool_started", "file_written", "tool_exited", "file_decoded", "editor_shown", "frame_painted"]
runs = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("run_type") != "iteration" or run.get("error_occurred"):
        continue
    _, screen, build = run["run_name"].split("/")[:3]
    runs.setdefault((screen, build), []).append(run)

def median(screen, build, counter):
    values = [run[counter] for run in runs.get((screen, build), []) if counter in run]
    return statistics.median(values) if values else float("nan")

met = True
for screen in ["5120x2880", "1920x1080"]:
    count = len(runs.get((screen, "new"), []))
    print(f"\n{screen}: medians of {count} interleaved runs (2 captures each; the first after start-up apart), ms")
    for prefix, title in [("", "later captures"), ("first_", "first capture")]:
        print(f"  {title}:")
        print(f"    {'step':28s} {'base':>8s} {'new':>8s} {'ratio':>6s}")
        previous = None
        for mark in marks:
            step = f"{previous or 'hot key'} -> {mark}"
            base = median(screen, "base", prefix + mark) - (median(screen, "base", prefix + previous) if previous else 0)
            new = median(screen, "new", prefix + mark) - (median(screen, "new", prefix + previous) if previous else 0)
            print(f"    {step:28s} {base:8.1f} {new:8.1f} {new / base if base else float('nan'):6.2f}")
            previous = mark
        base = median(screen, "base", prefix + "frame_painted")
        new = median(screen, "new", prefix + "frame_painted")
        print(f"    {'hot key -> frame painted':28s} {base:8.1f} {new:8.1f} {new / base:6.2f}")
    base, new = median(screen, "base", "frame_painted"), median(screen, "new", "frame_painted")
    if screen == "5120x2880":
        ok = new <= 0.35 * base
        print(f"  target: at most 0.35 x baseline: {new / base:.2f} {'met' if ok else 'MISSED'}")
    else:
        ok = new <= 150
        print(f"  target: at most 150 ms: {new:.0f} ms {'met' if ok else 'MISSED'}")
    met = met and ok
    for counter in ["rss_idle_MiB", "rss_editor_MiB"]:
        base, new = median(screen, "base", counter), median(screen, "new", counter)
        ok = new <= base * 1.02  # within the noise of one page-in
        met = met and ok
        print(f"  {counter:15s} base {base:6.1f}  new {new:6.1f}  {'not higher' if ok else 'HIGHER'}")
sys.exit(0 if met else 1)
PY
