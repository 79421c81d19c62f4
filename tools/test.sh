#!/bin/sh
# Sets up, builds and runs every test.
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
# Offscreen rendering needs no display; no sound device is needed either.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The browser build against the native one (emscripten and chromium from apt; tools/web.sh).
AISLE_WEB_JOBS="$(nproc)" tools/web.sh test build
