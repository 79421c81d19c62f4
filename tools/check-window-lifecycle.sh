#!/bin/sh
# Plays the window build under Xvfb as a player would, to show what a test run cannot: the
# window's life cycle. It accepts the privacy notice, starts a run, hides the window (what the
# desktop has for "the app went to the background") and shows it again, then sends SIGTERM.
# It checks that the game clock did not move while hidden (the log's "app paused at" and "app
# resumed at" lines name the same game time and frame), that the game ended on the signal
# within a second, and that the store it left reads back with every write.
#
#   tools/check-window-lifecycle.sh [BUILD_DIR]
#
# Needs xvfb and xdotool (installed with apt when missing). Not part of CI.
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
need=""
command -v Xvfb >/dev/null 2>&1 || need="$need xvfb"
command -v xdotool >/dev/null 2>&1 || need="$need xdotool"
if [ -n "$need" ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
fi
cmake --build "$BUILD" --target aisle-dash >/dev/null
WORK=$(mktemp -d)
DISPLAY_NO=:$(( ( $$ % 400 ) + 100 ))
Xvfb "$DISPLAY_NO" -screen 0 1280x1024x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$WORK"' EXIT
sleep 1
export DISPLAY="$DISPLAY_NO"
SDL_AUDIODRIVER=dummy "$BUILD/app/aisle-dash" --data-dir "$WORK/data" >"$WORK/log" 2>&1 &
GAME=$!
sleep 3
WID=$(xdotool search --name "Aisle Dash" | head -n 1)
xdotool mousemove --window "$WID" 270 797 click 1   # ACCEPT on the privacy notice (540x960 window)
sleep 5
xdotool mousemove --window "$WID" 270 600 click 1   # the first touch starts the run
sleep 1
xdotool windowunmap "$WID"
sleep 4
xdotool windowmap "$WID"
sleep 2
start=$(date +%s%N)
kill -TERM "$GAME"
status=0
wait "$GAME" || status=$?
ms=$(( ( $(date +%s%N) - start ) / 1000000 ))
cat "$WORK/log"
paused=$(sed -n 's/.*app paused at //p' "$WORK/log" | head -n 1)
resumed=$(sed -n 's/.*app resumed at //p' "$WORK/log" | head -n 1)
prefs=$("$BUILD/app/aisle-dash" --headless --dump-prefs --data-dir "$WORK/data")
printf 'hidden for 4 s: paused at %s, resumed at %s\n' "$paused" "$resumed"
printf 'SIGTERM: exit status %s after %s ms\n' "$status" "$ms"
printf 'store: %s\n' "$prefs"
ok=1
[ -n "$paused" ] && [ "$paused" = "$resumed" ] || ok=0
[ "$status" -eq 143 ] || [ "$status" -eq 0 ] || ok=0
[ "$ms" -lt 1000 ] || ok=0
echo "$prefs" | grep -q '"PP":1' || ok=0
[ $ok -eq 1 ] && echo "window life cycle: as it should be" && exit 0
echo "window life cycle: NOT as it should be"
exit 1
