#!/usr/bin/env bash
# Draws the terminal part of the real-render quality set into FOLDER: the sessions of
# bench/real/make_terminals.py for SEED, each shown by xterm (package xterm) or urxvt (package
# rxvt-unicode, at 2× with its fonts at 192 dpi) on a private Xvfb with its font, size and
# colours, and shot with ImageMagick's import. Each session is shown twice, the second time with
# its items and decoys replaced by blanks: a terminal sets every character in a cell of one
# size, and the pixels of an item's cells that differ between the two shots are its ink (the
# other characters' cells are cut to their ink against the background). Appends to
# FOLDER/manifest.tsv.
#
# Usage: bench/real/render_terminals.sh FOLDER SEED
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TAVELIN_BUILD_DIR:-$here/../../build}
folder=$1
seed=$2
columns=110
rows=35
. "$here/private_display.sh"
require xterm urxvt Xvfb import xdotool
cmake --build "$build" --target real_truth >/dev/null
/usr/bin/python3 "$here/make_terminals.py" "$folder" "$seed"
start_display
trap 'kill $server 2>/dev/null' EXIT

# show PROGRAM FONT SIZE SCALE THEME TITLE TEXT PNG: shows TEXT in the terminal, cursor hidden,
# until it is shot into PNG.
show() {
  local program=$1 font=$2 size=$3 scale=$4 theme=$5 title=$6 text=$7 png=$8 background foreground
  if [ "$theme" = dark ]; then background='#1d1f21' foreground='#d0d4d8'; else background='#fdf6e3' foreground='#3b444b'; fi
  local session="printf '\033[?25l'; cat '$text'; sleep 60"
  if [ "$program" = xterm ]; then
    DISPLAY=$display xterm -T "$title" -b 0 -fa "$font" -fs "$size" -geometry "${columns}x${rows}+0+0" -bg "$background" -fg "$foreground" \
      -e sh -c "$session" &
  else
    DISPLAY=$display urxvt -title "$title" -b 0 -w 0 +sb -fn "xft:$font:size=$size:dpi=$((96 * ${scale%x}))" \
      -geometry "${columns}x${rows}+0+0" -bg "$background" -fg "$foreground" -e sh -c "$session" &
  fi
  local terminal=$! window
  window=$(DISPLAY=$display timeout 20 xdotool search --sync --name "^$title\$" | head -1)
  sleep 0.5
  DISPLAY=$display import -window "$window" "$png"
  kill "$terminal"
}

touch "$folder/manifest.tsv"
while IFS=$'\t' read -r program name kind theme scale font size; do
  truth --blank "$folder/$name.txt" >"$folder/$name.blanked.txt"
  show "$program" "$font" "$size" "$scale" "$theme" "$name" "$folder/$name.txt" "$folder/$name.png"
  show "$program" "$font" "$size" "$scale" "$theme" "$name-blanked" "$folder/$name.blanked.txt" "$folder/$name.blanked.png"
  read -r width height < <(png_size "$folder/$name.png")
  cell_width=$(/usr/bin/python3 -c "print($width / $columns)")
  cell_height=$(/usr/bin/python3 -c "print($height / $rows)")
  /usr/bin/python3 "$here/cell_boxes.py" "$folder/$name.txt" 0 0 "$cell_width" "$cell_height" >"$folder/$name.chars.json"
  truth "$folder/$name.png" "$folder/$name.chars.json" "$folder/$name.blanked.png"
  label=$([ "$program" = xterm ] && echo terminal || echo urxvt)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$label-$kind" "$theme" "$scale" "$font" "$font" "$width" "$height" >>"$folder/manifest.tsv"
done <"$folder/terminals.tsv"
echo "$(wc -l <"$folder/terminals.tsv") terminals in $folder"
