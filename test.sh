#!/bin/sh
# Sets up and runs every test: a warnings-as-errors build with its tests, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the audio tests under
# ThreadSanitizer, and each fuzz target for a bounded time.
set -eu
cd "$(dirname "$0")"
jobs="$(nproc)"

tools/setup.sh --for-tests build
# The layout is clang-format's.
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
# Each layer includes only itself and the layers under it.
tools/check-layers
ctest --test-dir build --output-on-failure -j "$jobs"
tools/test-deb.sh build
# The web page, built as a user builds it, in headless Chromium.
tools/build-web build-web/site
tests/web/run build-web/site build/tfquiz

# -O1, as the sanitizers recommend: quicker to build, and their reports stay exact.
tools/setup.sh --for-tests build-sanitize -DTF_SANITIZE=ON -DTF_BENCH=OFF -DCMAKE_CXX_FLAGS_RELEASE=-O1
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# The audio callback and the program's thread under ThreadSanitizer: only the tests of
# the beeper's clock, ring, renderer and SDL output are built and run.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
  -DTF_WERROR=ON -DTF_TSAN=ON -DTF_BENCH=OFF >/dev/null
cmake --build build-tsan --target host_tests sdl_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" \
  -R '^(BeeperClock|SoundEventRing|DeferredBeeper|SquareWaveRenderer|SdlBeeper)[A-Za-z]*\.'

# With coverage, so that fuzz/check-limits can show that the runs reached every limit
# of the loader and the number reader.
CC=clang CXX=clang++ tools/setup.sh --for-tests build-fuzz -DTF_FUZZ=ON -DTF_SANITIZE=ON -DTF_TESTS=OFF -DTF_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELEASE=-O1 "-DCMAKE_CXX_FLAGS=-fprofile-instr-generate -fcoverage-mapping"
fuzz/run "${FUZZ_SECONDS:-15}" build-fuzz
fuzz/check-limits build-fuzz
echo "All tests passed."
