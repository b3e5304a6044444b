#!/usr/bin/env bash
# Draws the terminal part of the real-render quality set into FOLDER: the sessions of
# bench/real/make_terminals.py for SEED, each shown by xterm (package xterm) on a private Xvfb
# with its font, size and colours, and shot with ImageMagick's import. xterm sets every
# character in a cell of one size: the cells, cut to their ink in the shot by real_truth, are
# the truth. Appends to FOLDER/manifest.tsv.
#
# Usage: bench/real/render_terminals.sh FOLDER SEED
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TAVELIN_BUILD_DIR:-$here/../../build}
folder=$1
seed=$2
columns=110
rows=35
for tool in xterm Xvfb import xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
cmake --build "$build" --target real_truth >/dev/null
/usr/bin/python3 "$here/make_terminals.py" "$folder" "$seed"
display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 1
touch "$folder/manifest.tsv"
while IFS=$'\t' read -r name kind theme scale font size; do
  if [ "$theme" = dark ]; then colours=(-bg '#1d1f21' -fg '#d0d4d8'); else colours=(-bg '#fdf6e3' -fg '#3b444b'); fi
  # The cursor hidden, then the session, held on the screen until it is shot.
  DISPLAY=$display xterm -T "$name" -b 0 -fa "$font" -fs "$size" -geometry "${columns}x${rows}+0+0" "${colours[@]}" \
    -e sh -c "printf '\033[?25l'; cat '$folder/$name.txt'; sleep 60" &
  terminal=$!
  window=$(DISPLAY=$display timeout 20 xdotool search --sync --name "^$name\$" | head -1)
  sleep 0.5
  DISPLAY=$display import -window "$window" "$folder/$name.png"
  kill "$terminal"
  width=$(/usr/bin/python3 -c 'import struct,sys; print(struct.unpack(">I", open(sys.argv[1],"rb").read()[16:20])[0])' "$folder/$name.png")
  height=$(/usr/bin/python3 -c 'import struct,sys; print(struct.unpack(">I", open(sys.argv[1],"rb").read()[20:24])[0])' "$folder/$name.png")
  /usr/bin/python3 - "$folder/$name.txt" "$width" "$height" "$columns" "$rows" >"$folder/$name.chars.json" <<'PY'
import json, sys
text, width, height, columns, rows = sys.argv[1], *map(int, sys.argv[2:])
cell_w, cell_h = width / columns, height / rows
lines = []
for row, line in enumerate(open(text, encoding="utf-8").read().split("\n")):
    if line.strip():
        lines.append([line, [None if c == " " else [col * cell_w, row * cell_h, cell_w, cell_h] for col, c in enumerate(line)]])
print(json.dumps(lines))
PY
  QT_QPA_PLATFORM=offscreen "$build/bench/real_truth" "$folder/$name.png" "$folder/$name.chars.json"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "terminal-$kind" "$theme" "$scale" "$font" "$font" "$width" "$height" >>"$folder/manifest.tsv"
done <"$folder/terminals.tsv"
echo "$(wc -l <"$folder/terminals.tsv") terminals in $folder"
