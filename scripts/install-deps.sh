#!/usr/bin/env bash
# Installs every Debian package Quillo needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # app
  qt6-base-dev qcoro-qt6-dev qt6-qpa-plugins libgl-dev libicu-dev
  fonts-material-design-icons-iconfont fonts-inter fonts-dejavu-core
  # mover and device library
  libssl-dev openssl libplist-dev liblz4-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev qt6-svg-dev zlib1g-dev
  python3 python3-h2 python3-hyperframe python3-cryptography
  unzip zip adb gpsbabel
  # window tests: the real-window run under a virtual display (and the X client library it talks through),
  # and contact sheets of screenshots
  xvfb xauth libxcb1-dev imagemagick
  # installing and packaging: desktop entry and AppStream checks, the .deb's library dependencies, Debian's
  # package checks
  desktop-file-utils appstream dpkg-dev file lintian
  # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # layout check of the sources (scripts/check-format.sh)
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
