#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Tavelin in the tray.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${TAVELIN_BUILD_DIR:-$root/build}/tavelin" "$@"
