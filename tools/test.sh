#!/bin/sh
# Sets up, builds and runs every test.
#
#   tools/test.sh          the plain build (build/, the default compiler, RelWithDebInfo), then the
#                          browser build's tests against it (tools/web.sh)
#   tools/test.sh --all    the plain build, then the game, its tools and benchmarks built with Clang
#                          (build-clang/, optimised, as it ships), and the suite built with Clang and
#                          run under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
#
# Warnings are errors in every build. With CI set (CI runs `tools/test.sh --all`), a test that
# skips fails the run: whatever a test needs (GL, audio) is installed by tools/setup-debian.sh.
# AISLE_JOBS=N keeps the builds and the suite to N jobs at a time.
set -eu
cd "$(dirname "$0")/.."

all=0
for arg in "$@"; do
  case "$arg" in
    --all) all=1 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "tools/test.sh: unknown argument '$arg' (see --help)" >&2; exit 2 ;;
  esac
done

tools/setup-debian.sh

# Offscreen rendering needs no display; no sound device is needed either.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# AISLE_JOBS=N holds the builds and the suite to N jobs at a time (default: every core).
jobs="${AISLE_JOBS:-$(nproc)}"
started="$(date +%s)"

step() {
  echo "== $1 ($(($(date +%s) - started)) s in)"
}

# run_suite DIR: runs the whole suite of one build; fails on a failed test, on no test at all, and
# in CI on a skipped one.
run_suite() {
  log="$1/ctest.log"
  status=0
  ctest --test-dir "$1" --output-on-failure --no-tests=error -j"$jobs" >"$log" 2>&1 || status=$?
  # The full log is long (a line for each test's start and its pass); show the rest.
  grep -v -E '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$log" || true
  [ "$status" -eq 0 ] || { echo "tools/test.sh: tests failed in $1 (full output: $log)" >&2; exit 1; }
  if grep -q 'The following tests did not run' "$log"; then
    if [ -n "${CI:-}" ]; then
      echo "tools/test.sh: tests were skipped in $1; in CI every test must run (install what it needs in tools/setup-debian.sh)" >&2
      exit 1
    fi
    echo "tools/test.sh: warning: tests were skipped in $1 (CI fails on that)" >&2
  fi
}

# build_only DIR CMAKE_ARGS...
build_only() {
  dir="$1"
  shift
  step "configure $dir"
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DAISLE_WERROR=ON "$@" >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; exit 1; }
  step "build $dir"
  cmake --build "$dir" -j "$jobs"
}

# build_and_test DIR CMAKE_ARGS...
build_and_test() {
  build_only "$@"
  step "test $1"
  run_suite "$1"
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The browser build against the native one (emscripten and chromium from apt; tools/web.sh).
step "browser tests"
AISLE_WEB_JOBS="$jobs" tools/web.sh test build

if [ "$all" -eq 1 ]; then
  # What ships on phones and in the browser is built by Clang, as it ships (optimised). The suite
  # is built by Clang too and run, once, in the sanitizer build below: building and running it
  # twice with the same compiler cost CI six minutes of its two cores.
  build_only build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DAISLE_WITH_TESTS=OFF
  # Any finding of a sanitizer ends the test process with an error, so its test fails.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  build_and_test build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DAISLE_SANITIZE=ON -DAISLE_WITH_BENCH=OFF
fi

step "done"
