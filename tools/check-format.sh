#!/bin/sh
# Checks that the C++ lines changed since BASE (default: main), committed or not, follow
# .clang-format; prints the changes clang-format would make and exits 1 when there are any.
# Only the changed lines are looked at, so an unformatted neighbour never fails a change.
#
#   tools/check-format.sh [BASE]
#   tools/check-format.sh --all     every C++ file of the tree, whole
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--all" ]; then
  command -v clang-format >/dev/null 2>&1 || {
    echo "tools/check-format.sh: clang-format is missing (apt-get install clang-format)" >&2
    exit 2
  }
  if git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 clang-format --dry-run -Werror; then
    echo "format: every C++ file follows .clang-format"
    exit 0
  fi
  echo "tools/check-format.sh: the files above do not follow .clang-format (clang-format -i fixes them)" >&2
  exit 1
fi
base="${1:-main}"
command -v git-clang-format >/dev/null 2>&1 || {
  echo "tools/check-format.sh: git-clang-format is missing (apt-get install clang-format)" >&2
  exit 2
}
git rev-parse --verify -q "$base^{commit}" >/dev/null || { echo "tools/check-format.sh: no commit '$base'" >&2; exit 2; }
# Compare against where this branch left BASE, so lines that BASE changed meanwhile are not ours.
since="$(git merge-base "$base" HEAD)"
out="$(git clang-format --quiet --diff --extensions cpp,h,hpp,cc "$since" -- engine game app tests bench tools 2>&1 || true)"
case "$out" in
  ""|"no modified files to format"|"clang-format did not modify any files") echo "format: the changed lines follow .clang-format"; exit 0 ;;
esac
printf '%s\n' "$out"
echo "tools/check-format.sh: the changed lines above do not follow .clang-format (git clang-format $since fixes them)" >&2
exit 1
