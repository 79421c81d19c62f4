#!/bin/sh
# Time from launch to the first presented frame: runs the game N times (default 15) and prints
# every time and the median in milliseconds.
#   tools/measure-startup.sh [--window] [BUILD_DIR] [N]
#   tools/measure-startup.sh [--window] --pair BINARY_A BINARY_B [N]
# Offscreen by default (the same GL path as the window, through the headless driver). --window
# opens the real game window on a virtual X display (Xvfb, started here and stopped at the end),
# the way a player starts the game. --pair times two binaries in one run, in alternating rounds
# (A, B, A, B, ...), so a busy machine weighs on both alike, and prints both medians and B / A.
# Each binary gets a data folder of its own, and one untimed run first (it makes the saved data).
# The game prints the time itself when AISLE_STARTUP_PROBE is set: the launch time is taken
# here, just before exec, so loading the program and its libraries counts too.
set -eu
cd "$(dirname "$0")/.."
usage() {
    echo "usage: tools/measure-startup.sh [--window] [BUILD_DIR] [N]" >&2
    echo "       tools/measure-startup.sh [--window] --pair BINARY_A BINARY_B [N]" >&2
    exit 2
}
window=0
pair=0
while [ $# -gt 0 ]; do
    case "$1" in
        --window) window=1; shift ;;
        --pair) pair=1; shift ;;
        --help|-h) usage ;;
        --*) echo "measure-startup: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
if [ "$pair" -eq 1 ]; then
    [ $# -ge 2 ] && [ $# -le 3 ] || usage
    binA=$1
    binB=$2
    runs=${3:-15}
else
    [ $# -le 2 ] || usage
    binA="${1:-build}/app/aisle-dash"
    binB=""
    runs=${2:-15}
fi
case "$runs" in ''|*[!0-9]*) echo "measure-startup: N must be a whole number, not '$runs'" >&2; exit 2 ;; esac
[ "$runs" -ge 1 ] || { echo "measure-startup: N must be at least 1" >&2; exit 2; }
for bin in $binA $binB; do
    [ -x "$bin" ] || { echo "measure-startup: no $bin (build it first)" >&2; exit 2; }
done

work=$(mktemp -d)
xpid=""
cleanup() {
    if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ "$window" -eq 1 ]; then
    command -v Xvfb >/dev/null 2>&1 || { echo "measure-startup: --window needs Xvfb (tools/setup-debian.sh installs it)" >&2; exit 2; }
    # Xvfb picks a free display itself and writes its number to the given descriptor.
    Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xpid=$!
    i=0
    while [ ! -s "$work/display" ] && [ "$i" -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
    [ -s "$work/display" ] || { echo "measure-startup: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    # The sound device opens after the first frame; a virtual display has no sound card either.
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    export SDL_AUDIODRIVER
fi

# One timed start of binary $1 with data folder $2; prints the milliseconds.
once() {
    if [ "$window" -eq 1 ]; then
        # The game quits by itself once the probe has seen the first frame.
        out=$(AISLE_STARTUP_PROBE=$(date +%s%N) "$1" --data-dir "$2" 2>&1 >/dev/null |
                  sed -n 's/^first-frame-ms //p')
    else
        out=$(AISLE_STARTUP_PROBE=$(date +%s%N) "$1" --headless --data-dir "$2" --screenshot "$2/first.png" \
                  --frames 1 2>&1 >/dev/null | sed -n 's/^first-frame-ms //p')
    fi
    [ -n "$out" ] || { echo "measure-startup: $1 printed no time" >&2; return 1; }
    echo "$out"
}

median() {
    printf '%s\n' $1 | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

mode=offscreen
[ "$window" -eq 1 ] && mode="window"
mkdir "$work/a" "$work/b"
once "$binA" "$work/a" >/dev/null
[ -z "$binB" ] || once "$binB" "$work/b" >/dev/null
timesA=""
timesB=""
i=0
while [ "$i" -lt "$runs" ]; do
    timesA="$timesA $(once "$binA" "$work/a")"
    [ -z "$binB" ] || timesB="$timesB $(once "$binB" "$work/b")"
    i=$((i + 1))
done
if [ -z "$binB" ]; then
    echo "first frame, $mode (ms):$timesA"
    echo "median $(median "$timesA") ms over $runs runs"
else
    mA=$(median "$timesA")
    mB=$(median "$timesB")
    echo "A $binA, first frame, $mode (ms):$timesA"
    echo "B $binB, first frame, $mode (ms):$timesB"
    echo "median A $mA ms, B $mB ms over $runs alternating rounds; B / A = $(awk -v a="$mA" -v b="$mB" 'BEGIN { printf "%.2f", b / a }')"
fi
