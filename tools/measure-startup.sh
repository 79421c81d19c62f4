#!/bin/sh
# Time from launch to the first presented frames: runs the game N times (default 15) and prints
# every time and the medians in milliseconds, for the first drawn frame and for the first F
# frames drawn (default 3), so that a cost moved from the first frame to the next ones shows.
#   tools/measure-startup.sh [--window] [--frames F] [BUILD_DIR] [N]
#   tools/measure-startup.sh [--window] [--frames F] --pair BINARY_A BINARY_B [BINARY_C ...] [N]
# Offscreen by default (the same GL path as the window, through the headless driver). --window
# opens the real game window on a virtual X display (Xvfb, started here and stopped at the end),
# the way a player starts the game. --pair times two or more binaries in one run, in alternating
# rounds (A, B, C, A, B, C, ...), so a busy machine weighs on all alike, and prints a table of
# their medians with each one's ratio to A. Each binary gets a data folder of its own, and one
# untimed run first (it makes the saved data).
# The game prints the times itself when AISLE_STARTUP_PROBE is set ("frame-ms K MS" for each of
# the first AISLE_STARTUP_PROBE_FRAMES frames; a binary from before that prints "first-frame-ms"
# alone): the launch time is taken here, just before exec, so loading the program and its
# libraries counts too.
set -eu
cd "$(dirname "$0")/.."
usage() {
    echo "usage: tools/measure-startup.sh [--window] [--frames F] [BUILD_DIR] [N]" >&2
    echo "       tools/measure-startup.sh [--window] [--frames F] --pair BINARY_A BINARY_B [BINARY_C ...] [N]" >&2
    exit 2
}
whole() {
    case "$2" in ''|*[!0-9]*) echo "measure-startup: $1 must be a whole number, not '$2'" >&2; exit 2 ;; esac
    [ "$2" -ge 1 ] || { echo "measure-startup: $1 must be at least 1" >&2; exit 2; }
}
window=0
pair=0
frames=3
while [ $# -gt 0 ]; do
    case "$1" in
        --window) window=1; shift ;;
        --pair) pair=1; shift ;;
        --frames)
            [ $# -ge 2 ] || usage
            frames=$2
            whole F "$frames"
            [ "$frames" -le 100 ] || { echo "measure-startup: F must be at most 100" >&2; exit 2; }
            shift 2 ;;
        --help|-h) usage ;;
        --*) echo "measure-startup: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
runs=15
bins=""
count=0
if [ "$pair" -eq 1 ]; then
    # The binaries, then an optional count: a last argument of digits alone that is no file.
    while [ $# -gt 0 ]; do
        if [ $# -eq 1 ] && [ ! -e "$1" ] && case "$1" in ''|*[!0-9]*) false ;; *) true ;; esac; then
            runs=$1
        else
            case "$1" in *[[:space:]]*) echo "measure-startup: no spaces in binary paths, please: '$1'" >&2; exit 2 ;; esac
            bins="$bins $1"
            count=$((count + 1))
        fi
        shift
    done
    [ "$count" -ge 2 ] || usage
else
    [ $# -le 2 ] || usage
    bins="${1:-build}/app/aisle-dash"
    count=1
    runs=${2:-15}
fi
whole N "$runs"
for bin in $bins; do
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

# One timed start of binary $1 with data folder $2; prints "FIRST LAST": the milliseconds to
# the first drawn frame and to the last of the first F ("-" when the binary reports only one).
once() {
    if [ "$window" -eq 1 ]; then
        # The game quits by itself once the probe has seen its frames.
        AISLE_STARTUP_PROBE_FRAMES=$frames AISLE_STARTUP_PROBE=$(date +%s%N) \
            "$1" --data-dir "$2" 2>"$2/probe.txt" >/dev/null || true
    else
        AISLE_STARTUP_PROBE_FRAMES=$frames AISLE_STARTUP_PROBE=$(date +%s%N) \
            "$1" --headless --data-dir "$2" --screenshot "$2/first.png" --frames "$frames" \
            2>"$2/probe.txt" >/dev/null || true
    fi
    first=$(sed -n 's/^first-frame-ms //p' "$2/probe.txt" | head -n 1)
    last=$(sed -n "s/^frame-ms $frames //p" "$2/probe.txt" | head -n 1)
    [ -n "$first" ] || { echo "measure-startup: $1 printed no time:" >&2; tail -n 5 "$2/probe.txt" >&2; return 1; }
    echo "$first ${last:--}"
}

median() {
    printf '%s\n' $1 | grep -v '^-$' | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) printf "-"; else printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || a == 0) printf "-"; else printf "%.2f", b / a }'
}

mode=offscreen
[ "$window" -eq 1 ] && mode="window"
k=0
for bin in $bins; do
    mkdir "$work/$k"
    once "$bin" "$work/$k" >/dev/null
    k=$((k + 1))
done
i=0
while [ "$i" -lt "$runs" ]; do
    k=0
    for bin in $bins; do
        once "$bin" "$work/$k" >>"$work/times-$k"
        k=$((k + 1))
    done
    i=$((i + 1))
done
if [ "$count" -eq 1 ]; then
    echo "first drawn frame, $mode (ms): $(cut -d' ' -f1 "$work/times-0" | tr '\n' ' ')"
    echo "first $frames frames drawn, $mode (ms): $(cut -d' ' -f2 "$work/times-0" | tr '\n' ' ')"
    echo "median $(median "$(cut -d' ' -f1 "$work/times-0")") ms over $runs runs (first drawn frame); first $frames frames drawn: median $(median "$(cut -d' ' -f2 "$work/times-0")") ms"
    exit 0
fi
letters="A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"
k=0
for bin in $bins; do
    l=$(echo "$letters" | cut -d' ' -f$((k + 1)))
    echo "$l $bin, $mode (ms), first drawn frame: $(cut -d' ' -f1 "$work/times-$k" | tr '\n' ' ')"
    echo "$l $bin, $mode (ms), first $frames frames drawn: $(cut -d' ' -f2 "$work/times-$k" | tr '\n' ' ')"
    k=$((k + 1))
done
echo
echo "medians over $runs alternating rounds, $mode:"
printf '| %s | %s | %s | %s | %s |\n' "binary" "first drawn frame (ms)" "/ A" "first $frames frames drawn (ms)" "/ A"
printf '|---|---|---|---|---|\n'
a1=$(median "$(cut -d' ' -f1 "$work/times-0")")
a3=$(median "$(cut -d' ' -f2 "$work/times-0")")
k=0
for bin in $bins; do
    l=$(echo "$letters" | cut -d' ' -f$((k + 1)))
    m1=$(median "$(cut -d' ' -f1 "$work/times-$k")")
    m3=$(median "$(cut -d' ' -f2 "$work/times-$k")")
    printf '| %s %s | %s | %s | %s | %s |\n' "$l" "$bin" "$m1" "$(ratio "$a1" "$m1")" "$m3" "$(ratio "$a3" "$m3")"
    k=$((k + 1))
done
