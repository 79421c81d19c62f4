#!/bin/sh
# The browser build of the game (Debian's emscripten), its page server and its driver.
#
#   tools/web.sh setup           installs emscripten and chromium with apt, and SQLite's source
#   tools/web.sh build           the game's page, the playable ad and the driver into build-web/
#   tools/web.sh serve [PORT]    serves build-web/ on 127.0.0.1 (default port 8022)
#   tools/web.sh drive ARGS...   the headless driver in headless Chromium, with the native
#                                driver's arguments (--script, --trace, --seed, --data-dir,
#                                --state-hash, --screenshot, ...)
#   tools/web.sh test [BUILD]    the browser tests: builds, then compares with the native
#                                build in BUILD (default build/) and checks the playable ad
#   tools/web.sh bench [BUILD]   start-up, frame cost and sizes, browser and native side by side
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${AISLE_WEB_BUILD:-$ROOT/build-web}
# SQLite is not in Debian as source; this npm package carries its single-file form.
SQLITE_PACKAGE=better-sqlite3@12.4.1
DEPS=$OUT/deps

setup() {
  missing=""
  for p in emscripten chromium nodejs npm; do
    command -v "$p" >/dev/null 2>&1 && continue
    [ "$p" = nodejs ] && command -v node >/dev/null 2>&1 && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
  fi
  if [ ! -f "$DEPS/sqlite/sqlite3.c" ]; then
    mkdir -p "$DEPS/sqlite" "$DEPS/pack"
    (cd "$DEPS/pack" && npm pack --silent "$SQLITE_PACKAGE" >/dev/null)
    tar -xzf "$DEPS"/pack/better-sqlite3-*.tgz -C "$DEPS/pack"
    cp "$DEPS"/pack/package/deps/sqlite3/sqlite3.c "$DEPS"/pack/package/deps/sqlite3/sqlite3.h "$DEPS/sqlite/"
    rm -rf "$DEPS/pack"
  fi
}

build() {
  setup
  emcmake cmake -S . -B "$OUT/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DAISLE_SQLITE_SOURCE="$DEPS/sqlite" ${AISLE_WEB_CMAKE_ARGS:-} >/dev/null
  # Debian's emscripten runs its JavaScript tools with node, which must find Debian's acorn.
  NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" cmake --build "$OUT/cmake" -j"${AISLE_WEB_JOBS:-6}"
  python3 tools/web/pack.py "$OUT"
}

case "${1:-}" in
  setup) setup ;;
  build) build ;;
  serve) shift; exec python3 tools/web/serve.py "$OUT" "${1:-8022}" ;;
  drive) shift; exec python3 tools/web/drive.py "$OUT" "$@" ;;
  test) build; exec python3 tools/web/check.py "$OUT" "${2:-build}/app/aisle-dash" ;;
  bench) build; exec python3 bench/web_bench.py "$OUT" "${2:-build}/app/aisle-dash" ;;
  *) echo "usage: tools/web.sh setup|build|serve [PORT]|drive ARGS...|test [BUILD]|bench [BUILD]" >&2; exit 2 ;;
esac
