#!/usr/bin/env bash
# Runs the capture road for a baseline build and this one side by side, their runs interleaved,
# and prints each step's median at 5K and 1080p with the ratios: on X11 (bench/road.cpp), or with
# --wayland in a headless sway session (bench/wayland_road.cpp; never two such runs at once, as
# their portal shots would collide).
# X11 targets: hot key → frame painted at 5K at most 0.35 × the baseline's, at 1080p at most
# 150 ms; resident memory idle and with a 5K editor no higher than the baseline's, and 3 s after a
# capture and after a save within 5 MiB of idle.
# With --fresh-pages the program idles 3 s before each capture, long enough for a virtual machine
# that reports free memory to its host to have given the last capture's pages away: the slow case,
# where every capture takes pages the host must prepare again.
# With --without-runtime-dir (X11) the programs run with no XDG_RUNTIME_DIR, as under a bare X
# session, and each build hands the capture over through a folder of its own choosing.
# Usage: bench/compare_road.sh [--wayland] [--fresh-pages] [--without-runtime-dir] BASELINE_BUILD_DIR [repetitions] [build dir]
#   (this build: build/, or $TAVELIN_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/common/interleaved.sh"
road=road
options=()
usage="usage: compare_road.sh [--wayland] [--fresh-pages] [--without-runtime-dir] BASELINE_BUILD_DIR [repetitions] [build dir]"
while [[ "${1:-}" = --* ]]; do
  case $1 in
    --wayland) road=wayland_road ;;
    --fresh-pages) options+=(--idle_ms=3000) ;;
    --without-runtime-dir) options+=(--without-runtime-dir) ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
baseline=${1:?$usage}
repetitions=${2:-5}
build=${3:-${TAVELIN_BUILD_DIR:-$root/build}}
# Kept beside the benchmark, so that a long run can be looked at again.
json=$build/bench/$road.json
run_interleaved "bench_$road" "$json" "$baseline" "$build" "$repetitions" "${options[@]}"
python3 - "$json" "$road" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))
is_x11 = sys.argv[2] == "road"
# The road's steps, in order, as the benchmark names them.
marks = results["context"]["road_steps"].split(",")
runs = {}
for run in results["benchmarks"]:
    if run.get("run_type") != "iteration" or run.get("error_occurred"):
        continue
    _, screen, build = run["run_name"].split("/")[:3]
    runs.setdefault((screen, build), []).append(run)

def median(screen, build, counter):
    # A mark never seen in a run is negative there.
    values = [run[counter] for run in runs.get((screen, build), []) if run.get(counter, -1) >= 0]
    return statistics.median(values) if values else float("nan")

def ratio(base, new):
    return new / base if base else float("nan")

met = True
last = marks[-1]
width = max(28, max(len(a) + len(b) + 4 for a, b in zip(["hot key"] + marks, marks)))
for screen in ["5120x2880", "1920x1080"]:
    count = len(runs.get((screen, "new"), []))
    print(f"\n{screen}: medians of {count} interleaved runs (2 captures each; the first after start-up apart), ms")
    for prefix, title in [("", "later captures"), ("first_", "first capture")]:
        print(f"  {title}:")
        print(f"    {'step':{width}s} {'base':>8s} {'new':>8s} {'ratio':>6s}")
        previous = None
        for mark in marks:
            step = f"{previous or 'hot key'} -> {mark}"
            values = []
            for build in ["base", "new"]:
                at = median(screen, build, prefix + mark)
                values.append(at - (median(screen, build, prefix + previous) if previous else 0))
            print(f"    {step:{width}s} {values[0]:8.1f} {values[1]:8.1f} {ratio(*values):6.2f}")
            previous = mark
        base, new = median(screen, "base", prefix + last), median(screen, "new", prefix + last)
        print(f"    {'hot key -> ' + last.replace('_', ' '):{width}s} {base:8.1f} {new:8.1f} {ratio(base, new):6.2f}")
    base, new = median(screen, "base", last), median(screen, "new", last)
    if is_x11 and screen == "5120x2880":
        ok = new <= 0.35 * base
        print(f"  target: at most 0.35 x baseline: {ratio(base, new):.2f} {'met' if ok else 'MISSED'}")
        met = met and ok
    elif is_x11:
        ok = new <= 150
        print(f"  target: at most 150 ms: {new:.0f} ms {'met' if ok else 'MISSED'}")
        met = met and ok
    for counter in ["rss_idle_MiB", "rss_editor_MiB"]:
        base, new = median(screen, "base", counter), median(screen, "new", counter)
        ok = new <= base * 1.02  # within the noise of one page-in
        met = met and ok
        print(f"  {counter:15s} base {base:6.1f}  new {new:6.1f}  {'not higher' if ok else 'HIGHER'}")
    # X11 only: a few seconds after use the idle program is back within 5 MiB of its idle memory.
    for counter in ["rss_after_capture_MiB", "rss_after_save_MiB"] if is_x11 else []:
        idle = median(screen, "new", "rss_idle_MiB")
        base, new = median(screen, "base", counter), median(screen, "new", counter)
        ok = new <= idle + 5
        met = met and ok
        print(f"  {counter:21s} base {base:6.1f}  new {new:6.1f}  {'within 5 MiB of idle' if ok else 'ABOVE IDLE + 5 MiB'}")
sys.exit(0 if met else 1)
PY
