#!/usr/bin/env bash
# Installs everything, builds everything and runs the whole test suite, with QUILLO_JOBS parallel jobs (default:
# the number of cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/jobs.sh"
"$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure --parallel "$quillo_jobs" --timeout 300
