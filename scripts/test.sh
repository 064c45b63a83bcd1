#!/usr/bin/env bash
# Installs what is missing, builds and runs every test suite, then runs the
# suites again under AddressSanitizer + UndefinedBehaviorSanitizer, the
# thread suites under ThreadSanitizer, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh

echo "== code format"
bash scripts/format.sh --check

JOBS=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
}

echo "== build (RelWithDebInfo)"
mkdir -p build
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
echo "== tests"
(cd build && ctest --output-on-failure -j "$JOBS")

if [ "${GAME_SKIP_SANITIZERS:-0}" != "1" ]; then
  echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
  mkdir -p build-asan
  configure build-asan -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=address -DGAME_BUILD_BENCH=OFF
  cmake --build build-asan -j "$JOBS"
  echo "== tests under ASan/UBSan"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
     LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" \
     ctest --output-on-failure -j "$JOBS")

  echo "== build (ThreadSanitizer)"
  mkdir -p build-tsan
  configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=thread -DGAME_BUILD_BENCH=OFF
  cmake --build build-tsan -j "$JOBS"
  echo "== thread tests under TSan"
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/scripts/tsan.supp" \
     ctest --output-on-failure -j "$JOBS" -L thread)

  if [ -f tests/fuzz/CMakeLists.txt ]; then
    echo "== fuzz targets (short run)"
    mkdir -p build-fuzz
    configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DGAME_BUILD_FUZZ=ON -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF
    cmake --build build-fuzz -j "$JOBS"
    for f in build-fuzz/tests/fuzz/fuzz_*; do
      [ -x "$f" ] || continue
      echo "-- $(basename "$f")"
      "$f" -artifact_prefix=build-fuzz/ -max_total_time="${GAME_FUZZ_SECONDS:-10}" -rss_limit_mb=2048 -print_final_stats=0 2>&1 | tail -n 3
    done
  fi
fi
echo "== all test passes done"
