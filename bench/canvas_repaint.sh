#!/usr/bin/env bash
# Runs bench_canvas_repaint and compares, per kind of draft, the median time of one drag repaint
# with the median time of drawing everything through the view transform. The target: at most
# 0.2 of it, with identical pixels (the program itself refuses to time a drag that differs).
set -euo pipefail
build=${TAVELIN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/bench_canvas_repaint" --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
medians = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("aggregate_name") == "median":
        way = run["run_name"].split("/")[0]
        medians[(way, run["label"])] = run["real_time"]
worst = 0
for kind in ["arrow", "box", "highlight", "blur"]:
    plain, drag = medians[("plainRepaint", kind)], medians[("dragRepaint", kind)]
    worst = max(worst, drag / plain)
    print(f"{kind:9s}  plain repaint {plain:7.3f} ms   drag repaint {drag:7.3f} ms   ratio {drag / plain:.3f}")
print(f"worst ratio {worst:.3f} (target at most 0.2)")
sys.exit(0 if worst <= 0.2 else 1)
PY
