#!/usr/bin/env bash
# Walks what screen readers see of the editor and the settings window: the real program on a
# private X server, with a private session bus and the accessibility bus it starts on demand.
# Usage: walk-tree.sh TAVELIN_EXECUTABLE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tavelin=$1

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display number Xvfb picks itself, so that runs side by side never collide.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display_number <&"$display_fd"
exec {display_fd}>&-

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_RUNTIME_DIR="$work/runtime" DISPLAY=":$display_number" NO_AT_BRIDGE=0 \
    dbus-run-session -- /usr/bin/python3 "$here/walk_tree.py" "$tavelin" "$work"
