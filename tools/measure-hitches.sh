#!/bin/sh
# Long frames from a fresh launch into level 1, offscreen on the same GL path as the window:
# the loading bar (where the shader warm-up runs) and the first frames of the gameplay scene.
# Runs the game N times (default 5) and prints, per run, the frames above 25 ms and the frame
# number where the gameplay scene came in.
#   tools/measure-hitches.sh [BUILD_DIR] [N]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
bin="$build/app/aisle-dash"
[ -x "$bin" ] || { echo "measure-hitches: no $bin (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' '{"wait": 0.5}' '{"tap": "Accept"}' '{"wait": 4}' > "$work/script.txt"
i=0
while [ "$i" -lt "$runs" ]; do
    rm -rf "$work/data"
    slow=$(AISLE_FRAME_PROBE=25 "$bin" --headless --data-dir "$work/data" --script "$work/script.txt" \
               --trace "$work/trace.txt" --screen 540x960 --screenshot "$work/last.png" 2>&1 >/dev/null |
           sed -n 's/^slow-frame \([0-9]*\) \([0-9.]*\)$/frame \1: \2 ms/p' | tr '\n' ';')
    gameplay=$(sed -n 's/.*"ev":"scene","frame":\([0-9]*\),"index":1.*/\1/p' "$work/trace.txt" | head -n 1)
    echo "run $i: gameplay scene from frame $gameplay; frames over 25 ms: ${slow:-none}"
    i=$((i + 1))
done
