#!/usr/bin/env bash
# Builds the shipped form into ./build-package (the app records its helpers' digests), checks an install of it
# into a temporary prefix, makes the Debian package build-package/package/quillo_<version>_<arch>.deb and checks it
# with lintian.
# Extra arguments go to the configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"
"$root/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLO_EMBED_HELPER_HASHES=ON \
  -DQUILLO_BUILD_TESTS=OFF -DQUILLO_BUILD_BENCHMARKS=OFF "${launcher[@]}" "$@"
cmake --build "$build" --parallel "$(nproc)"
cmake --build "$build" --target quillo_check_install
(cd "$build" && cpack -G DEB)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$(ls "$build"/package/quillo_"$version"_*.deb)
# Debian's package checks: any error or warning fails the package.
lintian --fail-on error,warning "$deb"
echo "$deb"
