#!/bin/sh
# Installs the Debian packages the build needs (when missing) and builds tfquiz.
#   tools/setup.sh [--for-tests] [BUILD_DIR [CMAKE OPTIONS...]]
set -eu
cd "$(dirname "$0")/.."

packages="build-essential cmake ninja-build pkg-config libsdl2-dev libx11-dev libfreetype-dev libpng-dev libncurses-dev xfonts-shinonome"
# Running the program needs no test framework; the tests need the rest.
parts="-DTF_TESTS=OFF -DTF_BENCH=OFF"
if [ "${1:-}" = "--for-tests" ]; then
  shift
  packages="$packages libgtest-dev libbenchmark-dev clang clang-format libclang-rt-dev llvm python3 git tmux xvfb xdotool x11-xkb-utils xkb-data xterm kitty mlterm screen fonts-dejavu-core libchafa-dev sox man-db desktop-file-utils python3-debian locales ncurses-term"
  # The web page: emscripten builds it, Chromium runs its tests through npm's
  # playwright-core (a node that is already there, with its npm, is used as it is).
  packages="$packages emscripten chromium"
  command -v node >/dev/null || packages="$packages nodejs"
  command -v npm >/dev/null || packages="$packages npm"
  parts="-DTF_TESTS=ON -DTF_BENCH=ON"
fi

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi

build_dir="${1:-build}"
[ $# -gt 0 ] && shift
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DTF_WERROR=ON $parts "$@" >/dev/null
cmake --build "$build_dir"
