#!/usr/bin/env bash
# The reading's memory in one run: auto-blur through the reader program (program and reader
# resident memory, seconds until the idle reader has ended, first and warm reading times)
# against the same reading kept in the benchmark's own process. Target: within a minute of the
# last reading the reader has ended and the program with it is back within 16 MiB of what it
# was before (the benchmark itself holds the screen it reads, 59 MiB at 5K, all along).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_BUILD_DIR:-$root/build}
cmake --build "$build" --target bench_reader_memory tavelin-reader >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/bench_reader_memory" --benchmark_format=json "$@" >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
ok = True
for run in runs:
    name = run["name"].split("/iterations")[0]
    if run.get("error_occurred"):
        print(f"{name}: {run.get('error_message')}"); ok = False; continue
    if name.startswith("InTheReader"):
        back = run["given_back_after_s"] <= 60 and run["total_after_MiB"] - run["program_before_MiB"] <= 16
        ok &= back
        print(f"{name}: program {run['program_before_MiB']:.0f} -> {run['program_during_MiB']:.0f} MiB, reader {run['reader_MiB']:.0f} MiB, "
              f"given back after {run['given_back_after_s']:.1f} s -> {run['total_after_MiB']:.0f} MiB in all "
              f"({'ok' if back else 'over the target'}); first reading {run['first_s']:.2f} s, warm {run['warm_s']:.2f} s, "
              f"first after the reader ended {run['first_after_end_s']:.2f} s")
    else:
        print(f"{name}: the same reading kept in the process adds {run['program_added_MiB']:.0f} MiB for good")
sys.exit(0 if ok else 1)
PY
