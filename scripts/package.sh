#!/usr/bin/env bash
# Builds the shipped form into ./build-package, checks an install of it into a temporary prefix, makes the Debian
# package build-package/package/quillo_<version>_<arch>.deb and checks it with lintian. The packaged app records no
# digests of its helpers: they are root-owned files under /usr/lib whose sums dpkg keeps, and a device tool named by
# QUILLO_IOS_BINARY must run, as the package's description says. The build takes the distribution's hardening flags from dpkg-buildflags and runs QUILLO_JOBS parallel
# jobs (default: the number of cores).
# Extra arguments go to the configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"
source "$root/scripts/jobs.sh"
"$root/scripts/install-deps.sh" --all
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Debian's hardening: fortified functions, stack protector, read-only relocations bound at start-up (PIE is the
# compiler's default). The build type's own -O2 -g1 come after these and win.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLO_EMBED_HELPER_HASHES=OFF \
  -DQUILLO_BUILD_TESTS=OFF -DQUILLO_BUILD_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS=$cxxflags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" "${launcher[@]}" "$@"
cmake --build "$build" --parallel "$quillo_jobs"
cmake --build "$build" --target quillo_check_install
(cd "$build" && cpack -G DEB)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$(ls "$build"/package/quillo_"$version"_*.deb)
# Debian's package checks: any error or warning fails the package.
lintian --fail-on error,warning "$deb"
echo "$deb"
