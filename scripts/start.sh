#!/usr/bin/env bash
# Installs what running needs, builds in Release (without tests and benchmarks) and starts
# Tavelin in the tray.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DBUILD_TESTING=OFF -DTAVELIN_BENCHMARKS=OFF
exec "${TAVELIN_BUILD_DIR:-$root/build}/tavelin" "$@"
