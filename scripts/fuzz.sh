#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into ./build-fuzz, runs each one on its corpus for a short fixed time
# (default 20 s each; `scripts/fuzz.sh 300` for longer), then runs the large regression inputs once each. Fails on
# the first crash, leak or sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build-fuzz"
source "$root/scripts/jobs.sh"
"$root/scripts/install-deps.sh" --all
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLO_BUILD_FUZZERS=ON -DQUILLO_BUILD_TESTS=OFF -DQUILLO_BUILD_BENCHMARKS=OFF "${launcher[@]}"
cmake --build "$build" --parallel "$quillo_jobs" --target quillo_fuzzers

# Inputs are capped at 64 KiB so a short run still gets through many executions; larger inputs that must keep
# working live in fuzz/regression/<harness>/ and each runs once below. New inputs go to a working corpus in the
# build folder; the committed seeds are only read.
for seeds in "$root"/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  echo "== ${name}_fuzzer for ${seconds} s"
  "$build/bin/${name}_fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$seeds"
done

# The large regression inputs: each file runs once, whole.
for cases in "$root"/fuzz/regression/*/; do
  name=$(basename "$cases")
  artifacts="$build/artifacts/$name/"
  mkdir -p "$artifacts"
  echo "== ${name}_fuzzer on its regression inputs"
  "$build/bin/${name}_fuzzer" -timeout=60 -rss_limit_mb=2048 -artifact_prefix="$artifacts" "$cases"*
done
