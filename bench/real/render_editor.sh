#!/usr/bin/env bash
# Draws the editor part of the real-render quality set into FOLDER: the documents of
# bench/real/make_editor.py for SEED, each shown by Mousepad (package mousepad, GTK 3) on a
# private Xvfb in its font, size and colour scheme, with line numbers, at 1× or 2× (GDK_SCALE),
# and shot with ImageMagick's import. Each document is shown four times: as it is, with its
# items and decoys replaced by blanks (the pixels of an item's cells that differ between the two
# are its ink), and a calibration document of full blocks beside an empty one of as many lines,
# which give the editor's character grid (bench/real/editor_grid.py). Appends to
# FOLDER/manifest.tsv.
#
# Usage: bench/real/render_editor.sh FOLDER SEED
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TAVELIN_BUILD_DIR:-$here/../../build}
folder=$1
seed=$2
# The second calibration block's column: inside the window at every font size drawn.
span=60
. "$here/private_display.sh"
require mousepad Xvfb import xdotool
cmake --build "$build" --target real_truth >/dev/null
/usr/bin/python3 "$here/make_editor.py" "$folder" "$seed"
start_display
home=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$home"' EXIT

# show FONT SIZE SCALE SCHEME TEXT PNG: shows TEXT in the editor until it is shot into PNG. The
# settings are written afresh each time: the editor keeps its window's state when it ends.
show() {
  local font=$1 size=$2 scale=$3 scheme=$4 text=$5 png=$6
  mkdir -p "$home/glib-2.0/settings" "$home/gtk-3.0"
  cat >"$home/glib-2.0/settings/keyfile" <<KEYS
[org/xfce/mousepad/preferences/view]
font-name='$font $size'
use-default-monospace-font=false
color-scheme='$scheme'
show-line-numbers=true

[org/xfce/mousepad/state/window]
width=uint32 1280
height=uint32 800
KEYS
  printf '[Settings]\ngtk-cursor-blink=false\n' >"$home/gtk-3.0/settings.ini"
  # A session bus that is not there: GLib would otherwise start one for the display, and GTK
  # the document portal on it, both outliving the editor; without one each editor is a process
  # of its own, not a window of the first.
  env DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" DISPLAY="$display" HOME="$home" XDG_CONFIG_HOME="$home" GSETTINGS_BACKEND=keyfile \
    GDK_SCALE="${scale%x}" NO_AT_BRIDGE=1 mousepad "$text" >/dev/null 2>&1 &
  local editor=$! window
  window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name "$(basename "$text")" | head -1)
  sleep 1
  DISPLAY=$display import -window "$window" "$png"
  kill "$editor"
  wait "$editor" 2>/dev/null || true
}

touch "$folder/manifest.tsv"
while IFS=$'\t' read -r name kind theme scale font size scheme; do
  lines=$(wc -l <"$folder/$name.txt")
  truth --blank "$folder/$name.txt" >"$folder/$name.blanked.txt"
  { printf ' \u2588%*s\u2588\n' $((span - 1)) ''; for ((row = 1; row < lines - 1; ++row)); do echo; done; printf ' \u2588\n'; } >"$folder/$name.calibration.txt"
  for ((row = 0; row < lines; ++row)); do echo; done >"$folder/$name.empty.txt"
  for part in "" .blanked .calibration .empty; do
    show "$font" "$size" "$scale" "$scheme" "$folder/$name$part.txt" "$folder/$name$part.png"
  done
  read -r left top cell_width cell_height < <(/usr/bin/python3 "$here/editor_grid.py" "$folder/$name.calibration.png" "$folder/$name.empty.png" "$span" $((lines - 1)))
  /usr/bin/python3 "$here/cell_boxes.py" "$folder/$name.txt" "$left" "$top" "$cell_width" "$cell_height" >"$folder/$name.chars.json"
  truth "$folder/$name.png" "$folder/$name.chars.json" "$folder/$name.blanked.png"
  read -r width height < <(png_size "$folder/$name.png")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "editor-$kind" "$theme" "$scale" "$font" "$font" "$width" "$height" >>"$folder/manifest.tsv"
done <"$folder/editor.tsv"
echo "$(wc -l <"$folder/editor.tsv") editor documents in $folder"
