#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything (the app, its helpers, the tests and the
# benchmarks) into ./build with QUILLO_JOBS parallel jobs (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/jobs.sh"
"$root/scripts/install-deps.sh" --all
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLO_BUILD_TESTS=ON \
  -DQUILLO_BUILD_BENCHMARKS=ON "$@"
cmake --build "$root/build" --parallel "$quillo_jobs"
