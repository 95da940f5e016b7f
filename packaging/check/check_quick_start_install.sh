#!/usr/bin/env bash
# The README's install after its quick start, on a build folder configured as scripts/run.sh configures a fresh
# one: an install before anything is built stops at once, names what to build and copies nothing; and the targets
# run.sh builds make every file the install copies out of the build folder, so `cmake --install` after run.sh works.
#   check_quick_start_install.sh <source folder>
set -euo pipefail
source_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build="$work/build"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The targets are read from run.sh, so the check follows the script.
targets=$(sed -n 's/^cmake --build .* --target \(.*\)$/\1/p' "$source_dir/scripts/run.sh")
[ -n "$targets" ] || { echo "cannot read the targets scripts/run.sh builds" >&2; exit 1; }
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLO_BUILD_TESTS=OFF \
  -DQUILLO_BUILD_BENCHMARKS=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }

prefix="$work/prefix"
if cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  fail "an install of a build folder with nothing built succeeded"
fi
grep -q -- "--target $targets" "$work/install.log" || fail "the failed install does not name the target to build:
$(cat "$work/install.log")"
copied=$(find "$prefix" \( -type f -o -type l \) 2>/dev/null || true)
[ -z "$copied" ] || fail "the failed install left files behind:
$copied"

# Every file(INSTALL ...) source inside the build folder that the configure step did not make must be a node of the
# build graph of run.sh's targets.
ninja -C "$build" -t graph $targets | sed -n 's/.*\[label="\([^"]*\)"\].*/\1/p' | sort -u >"$work/built"
find "$build" -name cmake_install.cmake -print0 | xargs -0 awk '
  /file\(INSTALL / { inside = 1; statement = "" }
  inside { statement = statement " " $0 }
  inside && /\)[[:space:]]*$/ {
    inside = 0
    sub(/.* FILES /, "", statement)
    while (match(statement, /"[^"]*"/)) {
      print substr(statement, RSTART + 1, RLENGTH - 2)
      statement = substr(statement, RSTART + RLENGTH)
    }
  }' | sort -u >"$work/installed-sources"
[ -s "$work/installed-sources" ] || fail "found no file(INSTALL) rule in $build"
checked=0
while read -r source; do
  case "$source" in
    "$build"/*) relative=${source#"$build"/} ;;
    *) continue ;; # a file of the source tree, there without a build
  esac
  checked=$((checked + 1))
  if [ -e "$source" ]; then
    continue # made by the configure step itself (nothing is built here)
  elif [[ "$relative" == */ ]]; then
    grep -q "^$relative" "$work/built" || fail "$targets makes nothing inside $relative, which the install copies"
  else
    grep -qx -- "$relative" "$work/built" || fail "$targets does not make $relative, which the install copies"
  fi
done <"$work/installed-sources"
[ "$checked" -ge 5 ] || fail "found only $checked installed files of the build folder"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "an install stops cleanly before a build, and $targets makes all $checked files it copies from the build folder"
