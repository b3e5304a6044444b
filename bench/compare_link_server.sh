#!/usr/bin/env bash
# Runs the link server benchmark once and sets each case through tavelin-server against the
# store alone at the same size and number of clients: uploads per second, p50 and p99, the
# server's memory per client in flight. Targets: through the server, at least a third of the
# store's own uploads per second with 32 clients (HTTP, the probe and the PNG check cost less
# than the store), no failed upload, and at most 3 × the image's size of memory per 5 MB
# upload in flight (the body is held once while it is checked and stored).
# Brings up a Ceph cluster for the S3 cases unless ctest's is running (tests/support/s3-store.sh).
# Usage: bench/compare_link_server.sh [build dir]   (default: build/, or $TAVELIN_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TAVELIN_BUILD_DIR:-$root/build}}
json=$(QT_QPA_PLATFORM=offscreen "$build/bench/bench_link_server" --benchmark_format=json 2>/dev/null)
python3 - "$json" <<'PY'
import json, sys
runs = {}
for b in json.loads(sys.argv[1])["benchmarks"]:
    side, *args = b["name"].split("/")
    key = tuple(a.split(":")[1] for a in args[:3])
    runs.setdefault(key, {})[side] = b
ok = True
print(f"{'store':6} {'image':6} {'clients':>7} | {'server/s':>9} {'p50 ms':>8} {'p99 ms':>8} {'MiB/client':>10} | {'store/s':>9} {'p50 ms':>8} | ratio")
for (s3, large, clients), sides in sorted(runs.items()):
    server, store = sides["serverUploads"], sides["storeUploads"]
    ratio = server["uploads_per_s"] / store["uploads_per_s"]
    size_mb = 5 if large == "1" else 0.1
    print(f"{'S3' if s3 == '1' else 'folder':6} {('5 MB' if large == '1' else '100 kB'):6} {clients:>7} | "
          f"{server['uploads_per_s']:9.1f} {server['p50_ms']:8.2f} {server['p99_ms']:8.2f} {server['MiB_per_client']:10.2f} | "
          f"{store['uploads_per_s']:9.1f} {store['p50_ms']:8.2f} | {ratio:.2f}")
    if server["failures"] or store["failures"]:
        print("  MISSED: failed uploads"); ok = False
    if clients == "32" and ratio < 1 / 3:
        print("  MISSED: under a third of the store's uploads per second"); ok = False
    if large == "1" and server["MiB_per_client"] > 3 * size_mb:
        print("  MISSED: more than 3 x the image's size per upload in flight"); ok = False
print("targets: " + ("met" if ok else "MISSED"))
sys.exit(0 if ok else 1)
PY
