#!/usr/bin/env bash
# Runs bench_pixelate and compares, per block, making the mosaic of a 5K screenshot and drawing a
# blur over the whole of it with a plain copy of the image, measured in the same run. The target:
# at most 3 × the copy.
set -euo pipefail
build=${TAVELIN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/bench_pixelate" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json > /dev/null
python3 - "$json" <<'PY'
import json, sys
medians = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("aggregate_name") == "median":
        medians[run["run_name"]] = run["real_time"]
copy = medians["plainCopy"]
print(f"plain copy           {copy:7.2f} ms")
worst = 0
for block in ["10", "14"]:
    make, paint = medians[f"pixelate/{block}"], medians[f"blurWholeImage/{block}"]
    ratio = (make + paint) / copy
    worst = max(worst, ratio)
    print(f"block {block}: mosaic {make:7.2f} ms   whole-image blur {paint:7.2f} ms   together {ratio:.2f} × the copy")
print(f"worst {worst:.2f} × (target at most 3)")
sys.exit(0 if worst <= 3 else 1)
PY
