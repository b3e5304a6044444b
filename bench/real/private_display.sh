# Sourced by the terminal and editor renderers (bench/real/render_*.sh), with $build set: a
# private Xvfb large enough for 2× screens, the truth program and a PNG's size.

# require TOOL...: stops the renderer when one is missing.
require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
  done
}

# start_display: starts the Xvfb, sets $display and $server (the caller's trap ends it).
start_display() {
  display=:$((200 + RANDOM % 500))
  Xvfb "$display" -screen 0 2600x1700x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  sleep 1
}

truth() { QT_QPA_PLATFORM=offscreen "$build/bench/real_truth" "$@"; }

# png_size PNG: prints its width and height.
png_size() {
  /usr/bin/python3 -c 'import struct, sys; print(*struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]))' "$1"
}
