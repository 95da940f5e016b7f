#!/usr/bin/env bash
# Builds the suites that need no window (model, app model, engines, device library, mover, web services,
# common helpers, device tool) and the helper programs they start with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-sanitize, then runs them with leak detection on. Every process writes its
# reports to build-sanitize/sanitizer-reports/ rather than to its output, which the engines read as the helpers'
# protocol. Fails on a failing test or on any report, and prints the reports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"
suites=(model appmodel engines tetherkit mover web_services common tools)
source "$root/scripts/jobs.sh"
"$root/scripts/install-deps.sh" --all
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# clang, as for the fuzz harnesses: it builds the instrumented code in little more than half the time g++ takes. The
# function-type check stays off, as there: Qt's own calls through its meta-object system trip it.
sanitizers="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Some sources quiet g++-only warnings by name.
sanitizers+=" -Wno-unknown-warning-option"
# gold warns about every symbol of clang's address checks, so the system's default linker links here.
# Without optimisation: the instrumented code builds much faster than at -O1, and the suites spend their run waiting on
# timers and child processes rather than computing. Line tables are enough for the reports.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -fno-sanitize=function" \
  -DQUILLO_BUILD_BENCHMARKS=OFF -DQUILLO_HAS_GOLD=OFF "${launcher[@]}"
cmake --build "$build" --parallel "$quillo_jobs" --target "${suites[@]/%/_tests}"

reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
labels=$(IFS='|'; echo "${suites[*]}")
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$quillo_jobs" --timeout 600 -L "^(${labels})_tests\$" ||
  status=$?
if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  echo "Sanitizer reports above." >&2
  status=1
fi
exit "$status"
