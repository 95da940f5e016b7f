#!/usr/bin/env bash
# Checks C++ sources against the root .clang-format: those changed since <base> (a commit), or every tracked source
# without one. Prints what it would change and fails when anything is off; `clang-format -i <file>` mends a file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ $# -gt 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$1" -- '*.cpp' '*.h')
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
if [ ${#files[@]} -eq 0 ]; then
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Sources above differ from .clang-format: run clang-format -i on them." >&2
  exit 1
fi
