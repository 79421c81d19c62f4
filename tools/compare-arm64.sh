#!/bin/sh
# Builds the game for aarch64 Linux with Debian's cross compiler, runs it under qemu-user, and
# compares it with the native build: the driver's state hash after the same script and seed on
# every level (several steering patterns each), and every synthesized sound, byte for byte.
# Phones are arm64; a difference here is a replay that ends differently on a phone.
#
#   tools/compare-arm64.sh [NATIVE_BUILD_DIR] [--tests]
#
# NATIVE_BUILD_DIR defaults to build/. The cross build goes to build-arm64/ beside it, with an
# arm64 sysroot unpacked there from Debian's arm64 packages (apt-get download + dpkg -x, through
# an apt state kept in that folder: nothing is installed over the host's system). Needs the
# packages g++-aarch64-linux-gnu and qemu-user-static (installed with apt when missing).
# --tests also runs the test suite under qemu (the tests that start the game binary are left
# out: without binfmt_misc an arm64 program cannot start another one).
# Exit status 0 when everything matches, 1 when something differs or fails. Not part of CI.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
NATIVE=build
RUN_TESTS=0
for a in "$@"; do
  case "$a" in
    --tests) RUN_TESTS=1 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) NATIVE=$a ;;
  esac
done
CROSS=$ROOT/build-arm64
SYSROOT=$CROSS/sysroot
JOBS=${JOBS:-8}
say() { printf '%s\n' "compare-arm64: $*" >&2; }

# --- Tools -----------------------------------------------------------------------------------
need=""
command -v aarch64-linux-gnu-g++ >/dev/null 2>&1 || need="$need g++-aarch64-linux-gnu"
command -v qemu-aarch64-static >/dev/null 2>&1 || need="$need qemu-user-static"
if [ -n "$need" ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  say "installing$need"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
fi
tools/setup-debian.sh

# --- Native build ----------------------------------------------------------------------------
if [ ! -f "$NATIVE/CMakeCache.txt" ]; then
  cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$NATIVE" -j"$JOBS" --target aisle-dash aisle-synth
NATIVE=$(cd "$NATIVE" && pwd)

# --- arm64 sysroot, from Debian's arm64 packages ---------------------------------------------
# A private apt state: arm64 package lists of the host's Debian sources, an empty "installed"
# list so the whole dependency closure is fetched, and downloads kept in the build folder.
SYSROOT_PACKAGES="libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libglm-dev libgtest-dev \
  libstdc++-12-dev libc6-dev"
if [ ! -f "$SYSROOT/.complete" ]; then
  say "unpacking an arm64 sysroot into $SYSROOT"
  APT=$CROSS/apt
  rm -rf "$APT" "$SYSROOT"
  mkdir -p "$APT/lists/partial" "$APT/archives/partial" "$APT/etc/sources.list.d" "$APT/etc/preferences.d" \
    "$APT/etc/apt.conf.d" "$SYSROOT"
  : >"$APT/status"
  # Only the Debian archive's own entries of the host's sources (signed by its keyring).
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /debian-archive-keyring/' "$f" >>"$APT/etc/sources.list.d/debian.sources"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[a-z]+://[^[:space:]]*/debian(-security)?/?[[:space:]]' \
      /etc/apt/sources.list >"$APT/etc/sources.list" || true
  fi
  [ -f "$APT/etc/sources.list" ] || : >"$APT/etc/sources.list"
  if [ ! -s "$APT/etc/sources.list.d/debian.sources" ] && [ ! -s "$APT/etc/sources.list" ]; then
    say "no Debian archive entries in the host's apt sources"
    exit 1
  fi
  apt_private() {
    apt-get -q -o APT::Architecture=arm64 -o APT::Architectures=arm64 \
      -o Dir::State="$APT" -o Dir::State::Lists="$APT/lists" -o Dir::State::status="$APT/status" \
      -o Dir::Cache="$APT" -o Dir::Cache::archives="$APT/archives" \
      -o Dir::Etc::SourceList="$APT/etc/sources.list" -o Dir::Etc::SourceParts="$APT/etc/sources.list.d" \
      -o Dir::Etc::Preferences="$APT/etc/preferences" -o Dir::Etc::PreferencesParts="$APT/etc/preferences.d" \
      -o Dir::Etc::Parts="$APT/etc/apt.conf.d" -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
  }
  apt_private update >/dev/null
  # Download only: the .deb files of the packages and everything they depend on.
  apt_private install --download-only --no-install-recommends -y $SYSROOT_PACKAGES >/dev/null
  for deb in "$APT"/archives/*.deb; do dpkg -x "$deb" "$SYSROOT"; done
  # Absolute symbolic links of the packages point at the host; make them point inside.
  find "$SYSROOT" -type l | while read -r link; do
    target=$(readlink "$link")
    case "$target" in /*) ln -sfn "$SYSROOT$target" "$link" ;; esac
  done
  touch "$SYSROOT/.complete"
fi

# --- Cross build -----------------------------------------------------------------------------
MULTI=aarch64-linux-gnu
cat >"$CROSS/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The cross compiler brings its own C library; the packages come from the unpacked sysroot.
set(CMAKE_FIND_ROOT_PATH "$SYSROOT")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE $MULTI)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,$SYSROOT/usr/lib/$MULTI -Wl,-rpath-link,$SYSROOT/lib/$MULTI")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static;-L;$SYSROOT)
EOF
if [ ! -f "$CROSS/CMakeCache.txt" ]; then
  PKG_CONFIG_SYSROOT_DIR="$SYSROOT" PKG_CONFIG_LIBDIR="$SYSROOT/usr/lib/$MULTI/pkgconfig:$SYSROOT/usr/share/pkgconfig" \
    cmake -S . -B "$CROSS" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$CROSS/toolchain.cmake" \
    -DAISLE_WITH_BACKEND=OFF -DAISLE_WITH_BENCH=OFF -DAISLE_WITH_TESTS=ON >/dev/null
fi
# Tests are listed when they are run, not at build time (listing them would need qemu at every build).
cmake --build "$CROSS" -j"$JOBS" --target aisle-dash aisle-synth $([ $RUN_TESTS -eq 1 ] && echo aisle_tests)
file "$CROSS/app/aisle-dash" | grep -q aarch64 || { say "the cross build is not arm64"; exit 1; }

arm64() { QEMU_LD_PREFIX="$SYSROOT" qemu-aarch64-static "$@"; }

WORK=$CROSS/compare
rm -rf "$WORK"
mkdir -p "$WORK"
fail=0

# --- Sounds ----------------------------------------------------------------------------------
"$NATIVE/tools/aisle-synth" --all content/sounds "$WORK/sounds-native" >/dev/null
arm64 "$CROSS/tools/aisle-synth" --all content/sounds "$WORK/sounds-arm64" >/dev/null
same=0
total=0
for w in "$WORK"/sounds-native/*.wav; do
  n=$(basename "$w")
  total=$((total + 1))
  if cmp -s "$w" "$WORK/sounds-arm64/$n"; then
    same=$((same + 1))
  else
    say "sound differs: $n"
    fail=1
  fi
done
printf 'sounds: %d of %d byte-identical\n' "$same" "$total"

# --- Levels ----------------------------------------------------------------------------------
# The saved data at the start of each level is made once by the native build (play the level,
# then leave it by whichever exit its end offers), so both builds start every level from the
# same bytes.
CONTENT=$ROOT/content
LEVELS=$(ls content/templates/Levels/*.json | wc -l)
drive() {  # drive BINARY_RUNNER DATA SCRIPT -> last line (state hash)
  runner=$1 data=$2 script=$3
  if [ "$runner" = native ]; then
    "$NATIVE/app/aisle-dash" --headless --seed 11 --content "$CONTENT" --data-dir "$data" --script "$script" --state-hash 2>/dev/null | tail -n 1
  else
    arm64 "$CROSS/app/aisle-dash" --headless --seed 11 --content "$CONTENT" --data-dir "$data" --script "$script" --state-hash 2>/dev/null | tail -n 1
  fi
}
printf '%s\n' '{"wait": 1}' '{"tap": "Accept"}' '{"wait": 4}' >"$WORK/accept.txt"
{
  printf '%s\n' '{"wait": 4}' '{"press": [0.5, 0.6]}' '{"release": true}'
  i=0
  while [ $i -lt 120 ]; do
    printf '%s\n' '{"wait": 0.5}' '{"tap": "Skip"}' '{"tap": "Next"}' '{"tap": "ForceKiss"}'
    i=$((i + 1))
  done
} >"$WORK/advance.txt"
# Steering patterns, each then left to run to its end.
pattern() {
  printf '%s\n' '{"wait": 4}'
  case "$1" in
    straight) printf '%s\n' '{"press": [0.5, 0.6]}' '{"release": true}' ;;
    right) printf '%s\n' '{"press": [0.05, 0.6]}' '{"drag": [0.9, 0], "seconds": 1}' '{"release": true}' ;;
    left) printf '%s\n' '{"press": [0.95, 0.6]}' '{"drag": [-0.9, 0], "seconds": 1}' '{"release": true}' ;;
    zigzag)
      printf '%s\n' '{"press": [0.5, 0.6]}'
      for k in 1 2 3 4 5 6; do printf '%s\n' '{"drag": [0.3, 0], "seconds": 0.7}' '{"drag": [-0.3, 0], "seconds": 0.7}'; done
      printf '%s\n' '{"release": true}' ;;
  esac
  printf '%s\n' '{"wait": 40}'
}
PATTERNS="straight right left zigzag"
for p in $PATTERNS; do pattern "$p" >"$WORK/play-$p.txt"; done

mkdir -p "$WORK/start-1"
"$NATIVE/app/aisle-dash" --headless --seed 11 --content "$CONTENT" --data-dir "$WORK/start-1" --script "$WORK/accept.txt" >/dev/null 2>&1
printf '%-6s %-8s %-9s %-17s %-17s %s\n' level LevelNo steering native arm64 result
runs=0
matched=0
lv=1
while [ $lv -le "$LEVELS" ]; do
  start=$WORK/start-$lv
  stored=$("$NATIVE/app/aisle-dash" --headless --dump-prefs --data-dir "$start" 2>/dev/null |
    sed -n 's/.*"LevelNo":\([0-9]*\).*/\1/p')
  for p in $PATTERNS; do
    rm -rf "$WORK/n" "$WORK/a"
    cp -r "$start" "$WORK/n"
    cp -r "$start" "$WORK/a"
    hn=$(drive native "$WORK/n" "$WORK/play-$p.txt")
    ha=$(drive arm64 "$WORK/a" "$WORK/play-$p.txt")
    runs=$((runs + 1))
    if [ -n "$hn" ] && [ "$hn" = "$ha" ]; then
      r=same
      matched=$((matched + 1))
    else
      r=DIFFERENT
      fail=1
    fi
    printf '%-6s %-8s %-9s %-17s %-17s %s\n' "$lv" "${stored:-0}" "$p" "${hn:-none}" "${ha:-none}" "$r"
  done
  next=$((lv + 1))
  cp -r "$start" "$WORK/start-$next"
  "$NATIVE/app/aisle-dash" --headless --seed 11 --content "$CONTENT" --data-dir "$WORK/start-$next" --script "$WORK/advance.txt" >/dev/null 2>&1
  lv=$next
done
printf 'levels: %d of %d runs with the same state hash\n' "$matched" "$runs"

# --- Tests under qemu ------------------------------------------------------------------------
if [ $RUN_TESTS -eq 1 ]; then
  if SDL_AUDIODRIVER=dummy arm64 "$CROSS/tests/aisle_tests" --gtest_brief=1 \
      --gtest_filter='-ContentPlay.*:Replay.*:DriverExit.*' >"$WORK/tests.log" 2>&1; then
    printf 'tests under qemu: %s\n' "$(grep -E '^\[  PASSED  \]' "$WORK/tests.log" || echo passed)"
  else
    tail -n 30 "$WORK/tests.log" >&2
    printf 'tests under qemu: FAILED (log: %s)\n' "$WORK/tests.log"
    fail=1
  fi
fi
exit $fail
