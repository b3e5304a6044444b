#!/usr/bin/env bash
# Installs what running needs, builds in Release (without tests and benchmarks) and starts
# Tavelin in the tray, apart from this terminal: closing it leaves Tavelin running.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DBUILD_TESTING=OFF -DTAVELIN_BENCHMARKS=OFF
program="${TAVELIN_BUILD_DIR:-$root/build}/tavelin"

# What Tavelin says while it starts (it says nothing once it runs) is kept for a moment: a
# program that cannot start, for want of a display say, ends at once, and its words are shown.
said=$(mktemp)
trap 'rm -f "$said"' EXIT
setsid "$program" "$@" > "$said" 2>&1 < /dev/null &
pid=$!
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
    cat "$said" >&2
    wait "$pid"
    exit
fi
echo "Tavelin is running in the tray (process $pid); quit it from its menu."
