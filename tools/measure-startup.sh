#!/bin/sh
# Time from launch to the first presented frame, offscreen (the same GL path as the window):
# runs the game N times (default 15) and prints every time and the median in milliseconds.
#   tools/measure-startup.sh [BUILD_DIR] [N]
# The game prints the time itself when AISLE_STARTUP_PROBE is set: the launch time is taken
# here, just before exec, so loading the program and its libraries counts too.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
bin="$build/app/aisle-dash"
[ -x "$bin" ] || { echo "measure-startup: no $bin (build it first)" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
times=""
i=0
while [ "$i" -lt "$runs" ]; do
    out=$(AISLE_STARTUP_PROBE=$(date +%s%N) "$bin" --headless --data-dir "$data" --screenshot "$data/first.png" \
              --frames 1 2>&1 >/dev/null | sed -n 's/^first-frame-ms //p')
    [ -n "$out" ] || { echo "measure-startup: run $i printed no time" >&2; exit 1; }
    times="$times $out"
    i=$((i + 1))
done
echo "first frame (ms):$times"
printf '%s\n' $times | sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median %.1f ms over %d runs\n", m, NR }'
