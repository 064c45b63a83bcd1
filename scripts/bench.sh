#!/usr/bin/env bash
# Builds the benchmarks (Release with debug info) and runs each one, printing
# its figures and the ratio it measured against its baseline in the same run.
# Usage: scripts/bench.sh [name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=offscreen
# Scratch files and lock files stay in the build folder.
export TMPDIR=$PWD/build/test-scratch XDG_RUNTIME_DIR=$PWD/build/test-scratch
mkdir -p build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.configure.log
cmake --build build -j "$(nproc)" --target game_optimised > /dev/null
mkdir -p "$TMPDIR"
for b in build/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  name=$(basename "$b")
  [[ "$name" == *"${1:-}"* ]] || continue
  echo "== $name"
  (cd build/bench && "./$name" --benchmark_color=false 2>&1) | grep -iE 'ratio|per (draw|glyph|lookup)|ns per' ||
    echo "(no ratio printed)"
done
# The pack merge again on two cores, the figure for machines with two.
if [[ "PackMergeBench" == *"${1:-}"* ]] && command -v taskset > /dev/null && [ -x build/bench/PackMergeBench ]; then
  echo "== PackMergeBench on 2 cores (taskset -c 0,1)"
  taskset -c 0,1 build/bench/PackMergeBench --benchmark_color=false 2>&1 | grep -iE 'ratio' || echo "(no ratio printed)"
fi
