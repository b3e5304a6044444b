#!/usr/bin/env bash
# Draws the real-render quality set into FOLDER: the pages of bench/real/make_pages.py for SEED,
# each shot by headless Chromium at its scale (1280 × 800 points), with the box of every
# character from the browser's own layout (bench/real/truth.js), cut to its ink in the shot by
# real_truth. Writes NAME.png, NAME.items.tsv, NAME.decoys.tsv, NAME.lines.tsv and manifest.tsv.
#
# Usage: bench/real/render_pages.sh FOLDER SEED
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TAVELIN_BUILD_DIR:-$here/../../build}
folder=$1
seed=$2
command -v chromium >/dev/null || { echo "chromium (package chromium) is missing" >&2; exit 1; }
cmake --build "$build" --target real_truth >/dev/null
/usr/bin/python3 "$here/make_pages.py" "$folder" "$seed"
# Chromium wants a writable home and runtime folder of its own; root needs --no-sandbox.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
browser=(chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$profile" --window-size=1280,800)
: >"$folder/manifest.tsv"
while IFS=$'\t' read -r name kind theme scale family mono width height; do
  factor=${scale%x}
  page="file://$(cd "$folder" && pwd)/$name.html"
  HOME=$profile "${browser[@]}" --force-device-scale-factor="$factor" --screenshot="$folder/$name.png" "$page" >/dev/null 2>&1
  HOME=$profile "${browser[@]}" --force-device-scale-factor="$factor" --dump-dom "$page" 2>/dev/null \
    | /usr/bin/python3 -c 'import html, re, sys; m = re.search(r"<pre id=\"truth\"[^>]*>(.*?)</pre>", sys.stdin.read(), re.S); print(html.unescape(m.group(1)) if m else "[]")' \
    >"$folder/$name.chars.json"
  QT_QPA_PLATFORM=offscreen "$build/bench/real_truth" "$folder/$name.png" "$folder/$name.chars.json"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$kind" "$theme" "$scale" "$family" "$mono" "$width" "$height" >>"$folder/manifest.tsv"
done <"$folder/pages.tsv"
echo "$(wc -l <"$folder/manifest.tsv") pages in $folder"
