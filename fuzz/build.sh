#!/usr/bin/env bash
# Builds the libFuzzer harnesses for the DTX, RemoteXPC and keyed-archive decoders with AddressSanitizer.
#   fuzz/build.sh [output-dir]        (default: build-fuzz next to this folder)
# Then, for example:  build-fuzz/dtx_fuzzer -max_total_time=60 build-fuzz/corpus-dtx fuzz/seeds/dtx
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-fuzz}"
mkdir -p "$out"
cxx="${CXX_FUZZ:-clang++}"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root"
       $(pkg-config --cflags libplist-2.0 liblz4))
libs=($(pkg-config --libs libplist-2.0 liblz4) -lpthread)
common=("$root"/tetherkit/base/error.cpp "$root"/tetherkit/base/format.cpp "$root"/tetherkit/base/io.cpp
        "$root"/tetherkit/ios/golog/golog.cpp)
archiver=("$root"/tetherkit/ios/nskeyedarchiver/*.cpp)
dtx=("$root"/tetherkit/ios/dtx_codec/message.cpp "$root"/tetherkit/ios/dtx_codec/codec.cpp)
xpc=("$root"/tetherkit/ios/xpc/codec.cpp "$root"/tetherkit/ios/xpc/value.cpp)

"$cxx" "${flags[@]}" "$root/fuzz/nskeyedarchiver_fuzzer.cpp" "${common[@]}" "${archiver[@]}" "${libs[@]}" \
    -o "$out/nskeyedarchiver_fuzzer"
"$cxx" "${flags[@]}" "$root/fuzz/dtx_fuzzer.cpp" "${common[@]}" "${archiver[@]}" "${dtx[@]}" "${libs[@]}" \
    -o "$out/dtx_fuzzer"
status=0
"$cxx" "${flags[@]}" "$root/fuzz/xpc_fuzzer.cpp" "${common[@]}" "${xpc[@]}" "${libs[@]}" -o "$out/xpc_fuzzer" ||
    { echo "xpc_fuzzer did not build" >&2; status=1; }
echo "fuzzers in $out"
exit $status
