#!/usr/bin/env bash
# Installs the Debian packages Quillo needs. Safe to run again.
#   scripts/install-deps.sh          what building and running the app and its helpers need (scripts/run.sh)
#   scripts/install-deps.sh --all    also what the tests, benchmarks, sanitizers, fuzzing, the layout check and
#                                    packaging need (scripts/test.sh and the other scripts)
set -euo pipefail

run_packages=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # app
  qt6-base-dev qcoro-qt6-dev qt6-qpa-plugins libgl-dev libicu-dev
  fonts-material-design-icons-iconfont fonts-inter fonts-dejavu-core
  # the Android platform-tools install unpacks Google's archive
  unzip
  # mover and device library
  libssl-dev openssl libplist-dev liblz4-dev
)

all_packages=(
  git
  # tests and benchmarks, and profiling what the benchmarks measure (perf for CPU, valgrind's massif for memory)
  libgtest-dev libgmock-dev libbenchmark-dev qt6-svg-dev zlib1g-dev linux-perf valgrind
  python3 python3-h2 python3-hyperframe python3-cryptography
  zip adb gpsbabel
  # window tests: the real-window run under a virtual display (and the X client library it talks through),
  # and contact sheets of screenshots
  xvfb xauth libxcb1-dev imagemagick
  # the start-up benchmark's Wayland window: a headless compositor and Qt's Wayland platform
  weston qt6-wayland
  # the desktop's colour-scheme preference read from a fake settings portal on a private bus
  dbus-daemon
  # installing and packaging: desktop entry and AppStream checks, the .deb's library dependencies and hardening
  # flags, Debian's package checks
  desktop-file-utils appstream dpkg-dev file lintian
  # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # layout check of the sources (scripts/check-format.sh)
  clang-format
  # the locales with a decimal comma that the tests of machine numbers switch to
  locales
)
# Generated from the locales package when missing, for the tests (a fresh machine has only C and POSIX).
test_locales=(de_DE fr_FR)

packages=("${run_packages[@]}")
locales=()
case "${1:-}" in
  "") ;;
  --all)
    packages+=("${all_packages[@]}")
    locales=("${test_locales[@]}")
    ;;
  *)
    echo "usage: $0 [--all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
missing_locales=()
for l in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qx "$l.utf8" || missing_locales+=("$l")
done
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
  "${sudo_cmd[@]}" localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
