#!/bin/sh
# Sets up, builds and starts the game in a window.
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target aisle-dash
exec ./build/app/aisle-dash "$@"
