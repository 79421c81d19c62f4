#!/bin/sh
# Installs what building, running and testing the game needs on Debian 12. Idempotent.
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config g++ \
  libsqlite3-dev nlohmann-json3-dev libglm-dev libcurl4-openssl-dev libgtest-dev libbenchmark-dev \
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri \
  fonts-dejavu-core fonts-wqy-microhei python3 python3-matplotlib clang libclang-rt-14-dev clang-format xvfb"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
