#!/usr/bin/env bash
# Builds the benchmarks (Release with debug info) and runs each one, printing
# its figures and the ratio it measured against its baseline in the same run.
# JOBS sets the build's parallel jobs (default: nproc).
# Usage: scripts/bench.sh [name-filter]  (a part of the program names: "Md5",
# "Gui")
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=offscreen
# Units built with a precompiled header are cached only with this (see test.sh).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# Scratch files and lock files stay in the build folder.
export TMPDIR=$PWD/build/test-scratch XDG_RUNTIME_DIR=$PWD/build/test-scratch
export FONTCONFIG_FILE=$PWD/build/test-fonts/fonts.conf # the fonts the suites see
mkdir -p build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.configure.log
cmake --build build -j "${JOBS:-$(nproc)}" --target game_optimised > /dev/null
# The lines of a benchmark's output that give its figures (not the table's
# header, whose "Iterations" holds "ratio"); fails when there is none.
ratio_lines() {
  awk '$1 != "Benchmark" && tolower($0) ~ /ratio|per (draw|glyph|lookup)|ns per/ { print; n++ } END { exit n == 0 }'
}
mkdir -p "$TMPDIR"
echo "A ratio compares the project's code with a baseline doing the same work in the same run (the baseline's"
echo "time over the project's, or the project's rate over the baseline's): above 1 the project's code is faster."
echo "A line that means something else says so in parentheses."
for b in build/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  name=$(basename "$b")
  [[ "$name" == *"${1:-}"* ]] || continue
  echo "== $name"
  (cd build/bench && "./$name" --benchmark_color=false 2>&1) | ratio_lines || echo "(no ratio printed)"
done
# The pack merge again on two cores, the figure for machines with two.
if [[ "PackMergeBench" == *"${1:-}"* ]] && command -v taskset > /dev/null && [ -x build/bench/PackMergeBench ]; then
  echo "== PackMergeBench on 2 cores (taskset -c 0,1)"
  taskset -c 0,1 build/bench/PackMergeBench --benchmark_color=false 2>&1 | ratio_lines || echo "(no ratio printed)"
fi
