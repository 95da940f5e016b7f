#!/usr/bin/env bash
# Installs what building and running the app need, builds only the app, its two helpers and the rest of what an
# install copies (the target quillo_installable: desktop files, icons, documents) into ./build with QUILLO_JOBS
# parallel jobs (default: the number of cores), and launches the app. Arguments go to the app.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
source "$root/scripts/jobs.sh"
"$root/scripts/install-deps.sh"
# A first configure leaves out the tests and benchmarks, whose libraries only scripts/test.sh installs; a build
# folder that already has them keeps them.
options=()
if [ ! -f "$build/CMakeCache.txt" ]; then
  options=(-DQUILLO_BUILD_TESTS=OFF -DQUILLO_BUILD_BENCHMARKS=OFF)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build "$build" --parallel "$quillo_jobs" --target quillo_installable
exec "$build/bin/Quillo" "$@"
