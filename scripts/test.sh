#!/usr/bin/env bash
# The test command (CI runs it through .ci/run). Installs what is missing,
# checks the code format, then gives each check the one build it needs, so
# that no file is compiled more often than the checks ask:
#   build/       optimised (RelWithDebInfo): libraries, tools, programs and
#                benchmarks, no suites; a smoke run of every benchmark
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer (clang): every suite
#   build-tsan/  ThreadSanitizer: the thread-labelled suites and what they link
#   build-fuzz/  libFuzzer (clang): the fuzz targets and what they link, a
#                short run of each
# At the end (also when a phase fails) a table gives each phase's wall time
# and CPU time (user + system of everything it ran), and its result: "ok",
# "failed (exit N)" with the phase's exit status, or "skipped" for a phase
# that a failure before it left out.
#
# GAME_TEST_PHASES picks phases (default: "optimised asan tsan fuzz");
# GAME_FUZZ_BUDGET is the CPU seconds of all fuzz runs together (default
# 240), shared equally by the targets, at least 3 s each.
# JOBS sets the parallel jobs of builds, benchmark smoke runs and fuzz runs
# (default: nproc); SUITE_JOBS those of the suites (default: 3 x JOBS,
# at most JOBS + 4).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

JOBS=${JOBS:-$(nproc)}
# Most suites spend much of their time waiting on the clock rather than on
# a core (the programs they start, their scripts' pauses, servers' answers):
# more of them run side by side than there are cores. Not without bound: a
# suite under the sanitizers holds up to a gigabyte, and a GL suite draws on
# a core of its own.
SUITE_JOBS_DEFAULT=$((JOBS * 3))
[ "$SUITE_JOBS_DEFAULT" -le $((JOBS + 4)) ] || SUITE_JOBS_DEFAULT=$((JOBS + 4))
SUITE_JOBS=${SUITE_JOBS:-$SUITE_JOBS_DEFAULT}
PHASES_WANTED=" ${GAME_TEST_PHASES:-optimised asan tsan fuzz} "
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths under the clone are hashed relative to it (the objects carry them
# relative too: -ffile-prefix-map in CMakeLists.txt), so that a clone in
# another folder, CI's after a session's, hits the objects the other built.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
# The units built with a precompiled header are cached only when ccache
# may ignore the header's macro definitions and time macros (none of the
# sources uses __DATE__ or __TIME__).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

# --- phase timing -----------------------------------------------------------
TICKS=$(getconf CLK_TCK)
TABLE=()
PLANNED=() # every phase this run means to run, in order
RAN=()
TOTAL_START=$(date +%s.%N)
child_cpu_ticks() { # user + system time of every finished child of this shell
  awk '{ print $16 + $17 }' "/proc/$$/stat"
}
phase() { # name, command... (the command runs without errexit: steps return their failures)
  local name=$1 rc=0 t0 c0 t1 c1
  shift
  echo "== $name"
  RAN+=("$name")
  t0=$(date +%s.%N)
  c0=$(child_cpu_ticks)
  "$@" || rc=$?
  t1=$(date +%s.%N)
  c1=$(child_cpu_ticks)
  TABLE+=("$(awk -v n="$name" -v w="$(echo "$t1 - $t0" | bc)" -v c="$(((c1 - c0)))" -v hz="$TICKS" \
    -v s="$([ $rc -eq 0 ] && echo ok || echo "failed (exit $rc)")" \
    'BEGIN { printf "%-28s %9.1f %9.1f  %s", n, w, c / hz, s }')")
  return $rc
}
print_table() {
  [ ${#TABLE[@]} -gt 0 ] || return 0
  local total
  total=$(echo "$(date +%s.%N) - $TOTAL_START" | bc)
  echo
  echo "== time per phase ($JOBS jobs, suites $SUITE_JOBS)"
  printf '%-28s %9s %9s\n' "phase" "wall s" "CPU s"
  printf '%s\n' "${TABLE[@]}"
  local name
  for name in "${PLANNED[@]}"; do
    [[ " ${RAN[*]} " == *" $name "* ]] || printf '%-28s %9s %9s  skipped\n' "$name" - -
  done
  awk -v w="$total" -v c="$(child_cpu_ticks)" -v hz="$TICKS" \
    'BEGIN { printf "%-28s %9.1f %9.1f\n", "total", w, c / hz }'
}
trap print_table EXIT
wanted() { [[ "$PHASES_WANTED" == *" $1 "* ]]; }

# --- steps --------------------------------------------------------------------
configure() { # dir, extra cmake args...
  local dir=$1
  shift
  mkdir -p "$dir"
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log"
    return 1
  }
}
build() { # dir, target, cmake args...
  local dir=$1 target=$2
  shift 2
  configure "$dir" "$@" || return 1
  cmake --build "$dir" -j "$JOBS" --target "$target"
}
run_ctest() { # dir, jobs, ctest args...
  local dir=$1 jobs=$2 rc=0
  shift 2
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") || rc=$?
  [ $rc -eq 0 ] || failures_in_brief "$dir"
  return $rc
}
failures_in_brief() { # dir: what each failed suite said went wrong, after the long outputs
  local log=$1/Testing/Temporary/LastTest.log failed=$1/Testing/Temporary/LastTestsFailed.log
  [ -f "$log" ] && [ -f "$failed" ] || return 0
  echo "== failures in brief"
  # Each failure's place and the lines after it, and every line a game's
  # script driver said failed (its output comes whole further up).
  awk -F: 'NR == FNR { want[$2] = 1; next }
    /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[^:]*: /, "", name); on = (name in want); shown = 0; after = 0 }
    !on || shown >= 16 { next }
    /: Failure$/ { after = 5 }
    after > 0 || /line [0-9]+ failed: / { print name ": " substr($0, 1, 200); shown++; if (after > 0) after-- }' \
    "$failed" "$log"
}
run_fuzz() { # every target from its seed corpus, for an equal share of GAME_FUZZ_BUDGET
  local scratch=$ROOT/build-fuzz/test-scratch found=$ROOT/build-fuzz/fuzz-corpus failed=0 f seconds
  mkdir -p "$scratch"
  mapfile -t targets < <(find build-fuzz/tests/fuzz -maxdepth 1 -name 'fuzz_*' -type f -perm -u+x | sort)
  [ ${#targets[@]} -gt 0 ] || {
    echo "no fuzz targets built"
    return 1
  }
  for f in "${targets[@]}"; do
    [ -d "tests/fuzz/corpus/$(basename "$f" | sed 's/^fuzz_//')" ] || {
      echo "$(basename "$f") has no seed corpus (tests/fuzz/corpus/<name>/)"
      return 1
    }
  done
  # One single-threaded process per target and at most one per job, so a
  # run's time is its CPU time and the total does not grow with the targets.
  seconds=$((${GAME_FUZZ_BUDGET:-240} / ${#targets[@]}))
  [ $seconds -ge 3 ] || seconds=3
  echo "${#targets[@]} targets, $seconds s each"
  # What a run finds goes to a fresh folder; the seeds in the tree stay as
  # they are.
  rm -rf "$found"
  # Library-internal allocations kept for the process's life (fontconfig's
  # configuration) are not the targets' leaks: the suites' suppressions apply.
  # They see the suites' fonts (cmake/GameModule.cmake writes the file).
  printf '%s\n' "${targets[@]}" | TMPDIR=$scratch XDG_RUNTIME_DIR=$scratch \
    FONTCONFIG_FILE=$ROOT/build-fuzz/test-fonts/fonts.conf \
    LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" xargs -P "$JOBS" -I{} sh -c \
    'name=$(basename "$1")
     rm -f "$1.failed"
     mkdir -p "$3/$name"
     "$1" -artifact_prefix="build-fuzz/$name-" -max_total_time="$2" -rss_limit_mb=2048 -print_final_stats=0 \
       "$3/$name" "tests/fuzz/corpus/${name#fuzz_}" > "$1.log" 2>&1 || { touch "$1.failed"; exit 1; }' \
    sh {} "$seconds" "$found" || failed=1
  for f in "${targets[@]}"; do
    echo "-- $(basename "$f")"
    if [ -f "$f.failed" ]; then
      # The report's head (what, where) and where the input was saved.
      awk '/ERROR: |fuzz check failed/ { on = 1 } on && n++ < 40' "$f.log"
      grep -h "Test unit written to" "$f.log" || tail -n 20 "$f.log"
    else
      tail -n 3 "$f.log"
    fi
  done
  [ $failed -eq 0 ] || {
    echo "a fuzz target failed (its log above; its input in build-fuzz/<target>-crash-* or -leak-*)"
    return 1
  }
}

# Each suite's CTest entry carries the environment it needs (sanitizer
# options and suppressions, video and sound drivers, scratch folder, fonts).
asan_suites() { run_ctest build-asan "$SUITE_JOBS"; }
tsan_suites() { run_ctest build-tsan "$SUITE_JOBS" -L '^thread$'; }

# The ASan+UBSan build compiles with clang: a unit under both sanitizers
# costs clang about half of what it costs g++ (the optimised build, what a
# user builds, and the TSan build stay g++'s). clang keeps narrow literals UTF-8, so it
# compiles through gb18030-clang++ (tools/gbclang), which gives them to it in
# GB18030 as g++'s -fexec-charset does; the program is built here, before
# the build it compiles, when missing or older than its sources.
gb_clang() { # dir
  local out=$1/gb18030-clang++ clang
  clang=$(command -v clang++) || {
    echo "clang++ is missing (scripts/install-deps.sh installs it)"
    return 1
  }
  mkdir -p "$1"
  if [ ! -x "$out" ] || [ -n "$(find tools/gbclang -newer "$out" \( -name '*.cpp' -o -name '*.h' \))" ]; then
    c++ -O2 -std=c++20 -I"$ROOT" -DGBCLANG_COMPILER="\"$clang\"" tools/gbclang/NarrowLiterals.cpp \
      tools/gbclang/main.cpp -o "$out" || return 1
  fi
}
build_asan() {
  gb_clang build-asan || return 1
  # A folder configured with another compiler (a g++ build made by hand)
  # starts afresh: CMake would drop its cache itself on the new compiler,
  # and with it this command's settings.
  local compiler=$ROOT/build-asan/gb18030-clang++
  if [ -f build-asan/CMakeCache.txt ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$compiler\$" build-asan/CMakeCache.txt; then
    rm -rf build-asan/CMakeCache.txt build-asan/CMakeFiles
  fi
  # ccache knows the program by what `--version` says (clang's version and
  # the rewrite's), not by its file, which every clone builds anew.
  CCACHE_COMPILERCHECK='%compiler% --version' build build-asan game_suites \
    -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=address -DGAME_BUILD_BENCH=OFF -DGAME_TEST_PCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER="$compiler"
}

# --- phases -------------------------------------------------------------------
FUZZ=0
wanted fuzz && [ -f tests/fuzz/CMakeLists.txt ] && FUZZ=1
PLANNED=("install" "format check" "include check")
wanted optimised && PLANNED+=("build optimised" "benchmark smoke runs")
wanted asan && PLANNED+=("build ASan+UBSan" "suites under ASan+UBSan")
wanted tsan && PLANNED+=("build TSan" "thread suites under TSan")
[ $FUZZ -eq 0 ] || PLANNED+=("build fuzz" "fuzz runs")

phase "install" bash scripts/install-deps.sh
phase "format check" bash scripts/format.sh --check
phase "include check" bash scripts/check-includes.sh

if wanted optimised; then
  # No debug information: nobody debugs CI's optimised programs (a local
  # build/ keeps GAME_DEBUG_INFO's line tables).
  # No suites there (they run in the sanitizer builds): a plain ctest in
  # build/ runs the benchmarks' smoke runs.
  phase "build optimised" build build game_optimised -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_DEBUG_INFO=-g0 \
    -DGAME_BUILD_TESTS=OFF
  phase "benchmark smoke runs" run_ctest build "$JOBS" -L '^bench$'
fi
if wanted asan; then
  phase "build ASan+UBSan" build_asan
  phase "suites under ASan+UBSan" asan_suites
fi
if wanted tsan; then
  # g++: under clang's ThreadSanitizer the launcher suite's crash test
  # (a SIGSEGV sent to Portico) hung in a whole suite run.
  phase "build TSan" build build-tsan game_suites_thread \
    -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=thread -DGAME_BUILD_BENCH=OFF
  phase "thread suites under TSan" tsan_suites
fi
if [ $FUZZ -eq 1 ]; then
  # -O1: cheaper to compile than -O2 with the same instrumentation, and
  # the runs are bounded by time, not by inputs.
  phase "build fuzz" build build-fuzz game_fuzz_targets -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGAME_BUILD_FUZZ=ON -DGAME_BUILD_TESTS=OFF \
    -DGAME_BUILD_BENCH=OFF
  phase "fuzz runs" run_fuzz
fi
echo "== all test passes done"
