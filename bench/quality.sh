#!/usr/bin/env bash
# Auto-redaction quality: what AutoRedact::detect (the product's reading, whatever it is) hides
# on realistic screens with ground truth, against the time of
# `OMP_THREAD_LIMIT=1 tesseract IMAGE - -l ukr+rus+eng` on the same images in the same run.
#
#   bench/quality.sh                  the tuning set (seed 1), drawn into the build tree
#   bench/quality.sh --seed 4         the held-out set: measure on it what was tuned on seeds 1 to 3
#   bench/quality.sh --unit-screens   the two dense screens in bench/data (121 items each)
#   bench/quality.sh --real 7         pages rendered by headless Chromium, terminal sessions shown
#                                     by xterm and urxvt and documents shown by a GTK editor
#                                     (bench/real/), seed 7 for tuning, 8 held out
#   bench/quality.sh IMAGE.png ...    any screens with IMAGE.items.tsv beside them
# Other options go to the measuring program: --no-cli (skip the command's timing),
# --only TEXT (screens whose name holds TEXT, e.g. --only banking or --only 2x), --draw FOLDER (each
# screen with its items, decoys and blurs outlined), --repeat N (read
# each screen and run the command N times in turn, and take the medians: one run's times swing
# by a fifth on a shared machine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_BUILD_DIR:-$root/build}
command -v tesseract >/dev/null || { echo "tesseract (package tesseract-ocr) is missing" >&2; exit 1; }

seed=1
real=
inputs=()
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift 2 ;;
    --real) real=$2; shift 2 ;;
    --unit-screens) inputs+=("$root/bench/data/screen-unit1.png" "$root/bench/data/screen-unit2.png"); shift ;;
    --only|--repeat|--draw) options+=("$1" "$2"); shift 2 ;;
    --*) options+=("$1"); shift ;;
    *) inputs+=("$1"); shift ;;
  esac
done

cmake --build "$build" --target quality_set bench_quality >/dev/null
if [ -n "$real" ]; then
  set_dir=$build/bench/quality/real-$real
  # Rendered again whenever the pages or their truth have changed since.
  stale=0
  for source in "$root"/bench/real/* "$build/bench/real_truth"; do
    [ "$source" -nt "$set_dir/manifest.tsv" ] && stale=1
  done
  if [ ! -f "$set_dir/manifest.tsv" ] || [ $stale = 1 ]; then
    rm -rf "$set_dir"
    "$root/bench/real/render_pages.sh" "$set_dir" "$real" 2>/dev/null
    "$root/bench/real/render_terminals.sh" "$set_dir" "$real" 2>/dev/null
    "$root/bench/real/render_editor.sh" "$set_dir" "$real" 2>/dev/null
  fi
  inputs=("$set_dir")
elif [ ${#inputs[@]} -eq 0 ]; then
  set_dir=$build/bench/quality/seed-$seed
  # Drawn again whenever the generator has changed since.
  if [ ! -f "$set_dir/manifest.tsv" ] || [ "$build/bench/quality_set" -nt "$set_dir/manifest.tsv" ]; then
    rm -rf "$set_dir"
    QT_QPA_PLATFORM=offscreen "$build/bench/quality_set" "$set_dir" "$seed" 2>/dev/null
  fi
  inputs=("$set_dir")
fi
exec "$build/bench/bench_quality" "${options[@]}" "${inputs[@]}"
