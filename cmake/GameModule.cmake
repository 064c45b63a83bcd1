# Aggregate targets: each build folder of the test command builds only what
# its checks need, and ninja compiles no more than their members link.
#   game_suites            every suite (the ASan + UBSan build runs them all)
#   game_suites_<label>    the suites with that label (game_suites_thread: ThreadSanitizer)
#   game_fuzz_targets      every fuzz target
#   game_optimised         everything in the source folders (libraries, tools,
#                          programs) and every benchmark, but no suite
add_custom_target(game_suites)
add_custom_target(game_fuzz_targets)

# Test binaries write their scratch files (lock files of named locks, the
# system temporary folder) below this folder of the build, never in /tmp.
set(GAME_TEST_SCRATCH_DIR ${CMAKE_BINARY_DIR}/test-scratch)
file(MAKE_DIRECTORY ${GAME_TEST_SCRATCH_DIR})

# Test binaries see only the fonts scripts/install-deps.sh installs (the
# packages below), whatever else the machine has: with a second Chinese face
# installed fontconfig may pick it, and every picture of text changes. The
# configuration keeps the system's rules (aliases, preferences) but not a
# user's own, and its cache lives in the build. The programs keep the
# system's configuration.
set(GAME_TEST_FONT_PACKAGES fonts-wqy-microhei fonts-dejavu-core)
function(_game_write_test_fontconfig out)
  set(root ${CMAKE_BINARY_DIR}/test-fonts)
  file(REMOVE_RECURSE ${root}/files)
  file(MAKE_DIRECTORY ${root}/files)
  execute_process(COMMAND dpkg-query -L ${GAME_TEST_FONT_PACKAGES} RESULT_VARIABLE rc OUTPUT_VARIABLE listed
                  ERROR_VARIABLE error)
  if(NOT rc EQUAL 0)
    message(WARNING "The test fonts (${GAME_TEST_FONT_PACKAGES}) are not all installed: ${error}"
                    "Run scripts/install-deps.sh; the font tests fail without them.")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  foreach(path IN LISTS listed)
    if(path MATCHES "\\.(ttf|ttc|otf)$" AND EXISTS ${path})
      get_filename_component(name ${path} NAME)
      file(CREATE_LINK ${path} ${root}/files/${name} SYMBOLIC)
    endif()
  endforeach()
  file(GLOB rules /etc/fonts/conf.d/*.conf)
  set(includes "")
  foreach(rule IN LISTS rules)
    get_filename_component(name ${rule} NAME)
    # 50-user.conf and 51-local.conf read a user's and a site's own settings.
    if(NOT name MATCHES "^5[01]-(user|local)\\.conf$")
      string(APPEND includes "  <include ignore_missing=\"yes\">${rule}</include>\n")
    endif()
  endforeach()
  file(WRITE ${root}/fonts.conf "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<!-- Written by cmake/GameModule.cmake: the fonts the tests may see. -->
<fontconfig>
${includes}  <reset-dirs/>
  <dir>${root}/files</dir>
  <cachedir>${root}/cache</cachedir>
</fontconfig>
")
  set(${out} ${root}/fonts.conf PARENT_SCOPE)
endfunction()
_game_write_test_fontconfig(GAME_TEST_FONTCONFIG_FILE)

set(GAME_TEST_ENV "TMPDIR=${GAME_TEST_SCRATCH_DIR}" "XDG_RUNTIME_DIR=${GAME_TEST_SCRATCH_DIR}"
                  "FONTCONFIG_FILE=${GAME_TEST_FONTCONFIG_FILE}")

# What a sanitizer build's suites need, carried by each CTest entry so that a
# plain `ctest` in any build folder runs them as the test command does: the
# leak checker's, the undefined-behaviour checker's and the thread checker's
# suppressions (system libraries' own allocations, types and races). Every
# suite names them: a game a suite starts may open web boxes, whose
# JavaScript engine trips the undefined-behaviour checker's type check.
set(GAME_TEST_SANITIZER_ENV "")
if(GAME_SANITIZE STREQUAL "address")
  set(GAME_TEST_SANITIZER_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
                              "UBSAN_OPTIONS=print_stacktrace=1:suppressions=${PROJECT_SOURCE_DIR}/scripts/ubsan.supp"
                              "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
elseif(GAME_SANITIZE STREQUAL "thread")
  set(GAME_TEST_SANITIZER_ENV
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/scripts/tsan.supp")
endif()

# The standard headers the project's files include most: the libraries'
# shared precompiled header (below).
set(GAME_PCH_LIBRARY_HEADERS
    <algorithm> <array> <atomic> <cctype> <cerrno> <charconv> <chrono> <climits> <cmath> <condition_variable>
    <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <limits>
    <list> <map> <memory> <mutex> <new> <optional> <ostream> <set> <span> <sstream> <stdexcept> <string>
    <string_view> <thread> <unordered_map> <utility> <vector>)

# The libraries share a precompiled header of them (target
# game_library_pch): each unity batch parsed them anew, in each of the
# three g++ builds of the test command (the libraries' units, each timed
# with and without it in turn, took about 7 % less processor time). As in
# the suites' one, only headers from outside the project go in: the
# header's source is then the same in every clone, so that ccache (with the
# sloppiness below) gives another clone the compiled header it made before
# and with it every unit that uses it, and a change of the project's code
# never rebuilds it. It is a static library, compiled as the libraries are
# (-fPIC). g++ only: where a unit's macros do not fit the header, g++
# compiles the unit without it, clang refuses the unit (and the fuzz build
# compiles few libraries).
option(GAME_LIBRARY_PCH "The libraries share a precompiled header of the standard library (g++)" ON)
function(_game_use_library_pch target)
  if(NOT GAME_LIBRARY_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  if(NOT TARGET game_library_pch)
    set(src ${CMAKE_BINARY_DIR}/game_library_pch.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "// Compiles a shared precompiled header (cmake/GameModule.cmake).\n")
    endif()
    add_library(game_library_pch STATIC ${src})
    # As the suites' header: -pthread (_REENTRANT) where some dependencies
    # set it, so the header and every library take it.
    target_compile_options(game_library_pch PRIVATE -pthread)
    target_precompile_headers(game_library_pch PRIVATE ${GAME_PCH_LIBRARY_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM game_library_pch)
  target_compile_options(${target} PRIVATE -pthread)
endfunction()

# game_optimised_sources(<files...>)
# Files of the calling folder whose loops draw and pack the pictures of the
# folders the suites lay out (the demo game folder, the shell folders): in a
# Debug build they are compiled with -O2 all the same, so that a suite under
# the sanitizers spends its time on what it tests rather than on drawing its
# fixtures. The sanitizers instrument them as any other file. (Files with
# options of their own stay out of unity batches and the shared header.)
function(game_optimised_sources)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Not with the libraries' shared header either: g++ 12 crashes on an -O2
    # unit that takes a header precompiled at the sanitizer builds' -Og.
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -O2 SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# game_library(<target> [SOURCES <files...>] [DEPS <targets...>])
# One static library from the .cpp files of the calling folder (not its
# subfolders), or from the files SOURCES names where a folder holds a lower
# library beside its own. Headers are included from the source root:
# "Core/Base/X.h".
function(game_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  _game_use_library_pch(${target})
  if(GAME_UNITY_LIBS)
    # As the suites (game_tests): helpers in the files' anonymous namespaces
    # must have names distinct within the library.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${GAME_UNITY_BATCH})
  endif()
endfunction()

# The shell folders the suites write (tests/ShellFolderTemplate.h) are
# shared by the suites of one CTest run through a folder that a setup test
# empties before the run's first suite and a cleanup test removes after its
# last: a run never sees another build's folders.
set(GAME_SHELL_TEMPLATES_DIR ${GAME_TEST_SCRATCH_DIR}/shell-templates)
function(_game_shell_template_fixture)
  get_property(defined GLOBAL PROPERTY GAME_SHELL_TEMPLATE_FIXTURE)
  if(defined)
    return()
  endif()
  set_property(GLOBAL PROPERTY GAME_SHELL_TEMPLATE_FIXTURE ON)
  add_test(NAME game_shell_templates_reset COMMAND ${CMAKE_COMMAND} -E rm -rf ${GAME_SHELL_TEMPLATES_DIR})
  add_test(NAME game_shell_templates_remove COMMAND ${CMAKE_COMMAND} -E rm -rf ${GAME_SHELL_TEMPLATES_DIR})
  set_tests_properties(game_shell_templates_reset PROPERTIES FIXTURES_SETUP game_shell_templates)
  set_tests_properties(game_shell_templates_remove PROPERTIES FIXTURES_CLEANUP game_shell_templates)
endfunction()

# One CTest entry of a suite: the program (with the launcher, if any) in
# its folder, with its environment, labels and time limit.
function(_game_add_suite_test name program dir env labels timeout)
  _game_shell_template_fixture()
  list(APPEND env "GAME_SHELL_TEMPLATES=${GAME_SHELL_TEMPLATES_DIR}")
  if(ARGN)
    add_test(NAME ${name} COMMAND ${ARGN} ${program} --gtest_color=no)
  else()
    add_test(NAME ${name} COMMAND ${program} --gtest_color=no)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${env}"
    LABELS "${labels}"
    WORKING_DIRECTORY ${dir}
    TIMEOUT ${timeout}
    FIXTURES_REQUIRED game_shell_templates)
endfunction()

# The suites share one precompiled header (target game_test_pch): GoogleTest
# and the standard headers most suite files include, parsed once per build
# instead of once per unity batch. The benchmarks share another
# (game_bench_pch, Google Benchmark and the same standard headers): each is a
# translation unit of its own, and the headers took about half of each
# one's compile. Only third-party headers go in, so a change of the
# project's code never rebuilds them. Each is a program rather than an object
# library, so that it is compiled as the suites and benchmarks are (-fPIE,
# not -fPIC), which the compiler requires of a header it reuses. ccache
# caches such units only with `sloppiness = pch_defines,time_macros`; without
# it, or without ccache, they compile as usual.
option(GAME_TEST_PCH "The suites and benchmarks share a precompiled header of their framework and the standard library"
       ON)
set(GAME_PCH_STANDARD_HEADERS
    <algorithm> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional>
    <map> <memory> <mutex> <set> <sstream> <string> <thread> <utility> <vector>)
# _game_shared_pch(<target> <framework header> <framework library>)
function(_game_shared_pch target header library)
  if(TARGET ${target})
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/${target}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// Compiles a shared precompiled header (cmake/GameModule.cmake).\nint main() { return 0; }\n")
  endif()
  add_executable(${target} ${src})
  target_link_libraries(${target} PRIVATE ${library} Threads::Threads)
  # Some dependencies compile with -pthread (_REENTRANT), and a header is
  # used only where the macros it saw are the same: the header and every
  # user take it.
  target_compile_options(${target} PRIVATE -pthread)
  target_precompile_headers(${target} PRIVATE ${header} ${GAME_PCH_STANDARD_HEADERS})
endfunction()
function(_game_use_shared_pch target pch header library)
  if(GAME_TEST_PCH)
    _game_shared_pch(${pch} ${header} ${library})
    target_precompile_headers(${target} REUSE_FROM ${pch})
    target_compile_options(${target} PRIVATE -pthread)
  endif()
endfunction()

# game_tests(<target> [GL] [SHARDS <n>] [DEPS <targets...>] [LABELS <labels...>] [ENV <VAR=value...>]
#            [LAUNCHER <command...>] [THREAD_TESTS <gtest filter>] [COST <seconds>])
# One GoogleTest binary from the .cpp files of the calling tests folder,
# registered with CTest as a single test. Label "thread" marks suites that
# the ThreadSanitizer pass runs (a TSan build registers only those). GL marks suites that open a GL context: the
# Mesa driver keeps allocations the leak checker cannot attribute (its JIT
# code has no module), so they run without leak checking; the driver's
# internal races are suppressed for every suite by scripts/tsan.supp.
# LAUNCHER runs the suite through a command (tests/xvfb-suite.sh gives it a
# display of its own).
# SHARDS splits a long suite into n CTest entries <target>_<i>of<n> that run
# side by side, each a share of the tests (GoogleTest's sharding). Each runs
# a hard link of the binary in a folder of its own (shard-<i>/), so that what
# a test program keeps beside itself (the process log, the tests' game
# folders) is its own, as for separate suites.
# THREAD_TESTS: a "thread" suite most of whose tests run on one thread names
# the tests that start threads (a GoogleTest filter, whole fixtures where it
# can); the ThreadSanitizer build runs only those, every other build all.
# COST: a long suite's usual run time under the ASan build on two cores, in
# seconds. CTest starts the costliest suites first; without a cost (a fresh
# build folder has no times of earlier runs) it starts them in the order of
# the folders, and a long suite that starts last runs on alone at the end.
function(game_tests target)
  cmake_parse_arguments(ARG "GL" "SHARDS;THREAD_TESTS;COST" "DEPS;LABELS;ENV;LAUNCHER" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  _game_use_shared_pch(${target} game_test_pch <gtest/gtest.h> GTest::gtest)
  if(GAME_UNITY_TESTS)
    # The files of a suite compile in batches (GAME_UNITY_BATCH), one translation
    # unit each: the GoogleTest and standard templates they share are then
    # compiled once per batch instead of once per file. Helpers in the
    # files' anonymous namespaces must have distinct names (or move to a
    # header of the folder).
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${GAME_UNITY_BATCH})
    # g++ takes a batched file for a header and warns about every fixture of
    # an anonymous namespace; in a test file that is intended.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  add_dependencies(game_suites ${target})
  foreach(label IN LISTS ARG_LABELS)
    if(NOT TARGET game_suites_${label})
      add_custom_target(game_suites_${label})
    endif()
    add_dependencies(game_suites_${label} ${target})
  endforeach()
  # A ThreadSanitizer build is for the thread suites: only they are known to
  # CTest there, so a plain ctest runs what that build compiled.
  if(GAME_SANITIZE STREQUAL "thread" AND NOT "thread" IN_LIST ARG_LABELS)
    return()
  endif()
  # llvmpipe starts a drawing thread per core in every GL context (also in
  # the programs a suite starts); the suites run side by side, more of them
  # than cores, so each context draws on one thread beside its own.
  set(env "SDL_VIDEODRIVER=offscreen" "ALSOFT_DRIVERS=null" "LP_NUM_THREADS=1" "GAME_TEST_BIN_DIR=${CMAKE_BINARY_DIR}"
          ${GAME_TEST_ENV} ${GAME_TEST_SANITIZER_ENV})
  if(ARG_GL)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0")
  endif()
  list(APPEND env ${ARG_ENV})
  if(GAME_SANITIZE STREQUAL "thread" AND ARG_THREAD_TESTS)
    list(APPEND env "GTEST_FILTER=${ARG_THREAD_TESTS}")
  endif()
  # Suites that draw on llvmpipe share the processor with its threads, and
  # those on a display of their own (LAUNCHER) with the display server and
  # the web engine's processes: on a busy machine under the sanitizers they
  # take minutes more (the web boxes' suite, 5 minutes under CI's load, ran
  # past 10 beside twelve others and six busy loops).
  set(timeout 600)
  if(ARG_GL OR ARG_LAUNCHER)
    set(timeout 1800)
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    _game_add_suite_test(${target} $<TARGET_FILE:${target}> ${CMAKE_CURRENT_BINARY_DIR} "${env}"
                         "${ARG_LABELS}" ${timeout} ${ARG_LAUNCHER})
    set_property(TARGET ${target} APPEND PROPERTY GAME_SUITE_TESTS ${target})
    if(ARG_COST)
      set_tests_properties(${target} PROPERTIES COST ${ARG_COST})
    endif()
    return()
  endif()
  foreach(i RANGE 1 ${ARG_SHARDS})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/shard-${i})
    math(EXPR index "${i} - 1")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${dir}/${target}
      COMMAND ${CMAKE_COMMAND} -E create_hardlink $<TARGET_FILE:${target}> ${dir}/${target}
      VERBATIM)
    _game_add_suite_test(${target}_${i}of${ARG_SHARDS} ${dir}/${target} ${dir}
                         "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}" "${ARG_LABELS}"
                         ${timeout} ${ARG_LAUNCHER})
    set_property(TARGET ${target} APPEND PROPERTY GAME_SUITE_TESTS ${target}_${i}of${ARG_SHARDS})
    if(ARG_COST)
      math(EXPR cost "${ARG_COST} / ${ARG_SHARDS}")
      set_tests_properties(${target}_${i}of${ARG_SHARDS} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# game_test_paths(<target> <NAME> <path> [<NAME> <path>...])
# Paths a suite needs (the programs it starts, the source folders it reads),
# given to it at run time: each NAME is a macro of the suite's files that
# reads the variable NAME of the suite's CTest entries (tests/TestPaths.h), so
# that no path of the build is compiled into its objects and a clone in
# another folder gets them from ccache. A path may be a generator
# expression ($<TARGET_FILE:Game>).
function(game_test_paths target)
  set(pairs ${ARGN})
  get_property(tests TARGET ${target} PROPERTY GAME_SUITE_TESTS)
  while(pairs)
    list(POP_FRONT pairs name path)
    target_compile_definitions(${target} PRIVATE "${name}=TestPath(\"${name}\")")
    if(tests)
      set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT "${name}=${path}")
    endif()
  endwhile()
endfunction()

# game_bench(<target> <source> [DEPS <targets...>])
# Also registered with CTest (label "bench") as a smoke run: with
# GAME_BENCH_SMOKE=1 each benchmark runs once (see bench/BenchSmoke.h), so a
# benchmark that breaks fails the test command without costing its
# measuring time.
function(game_bench target source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${target} ${source})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  _game_use_shared_pch(${target} game_bench_pch <benchmark/benchmark.h> benchmark::benchmark)
  add_test(NAME ${target} COMMAND ${target} --benchmark_min_time=0.000001 --benchmark_repetitions=1
                                    --benchmark_color=false)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "GAME_BENCH_SMOKE=1;SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;${GAME_TEST_ENV}"
    LABELS bench
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TIMEOUT 600)
endfunction()

# game_fuzz(<name> [DEPS <targets...>])
# A libFuzzer target fuzz_<name> from fuzz_<name>.cpp of the calling folder,
# with the folder's GameFuzzHost object (crashes left to libFuzzer). Its seed
# inputs are tests/fuzz/corpus/<name>/.
function(game_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} fuzz_${name}.cpp)
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS} GameFuzzHost)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(game_fuzz_targets fuzz_${name})
endfunction()

# game_optimised: every target of the folders added so far (and their
# subfolders) except those below tests/: libraries, tools, programs and
# benchmarks. Called once, after every folder was added.
function(_game_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _game_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(game_optimised_target)
  add_custom_target(game_optimised)
  get_property(dirs DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(dir IN LISTS dirs)
    string(FIND "${dir}/" "${PROJECT_SOURCE_DIR}/tests/" at)
    if(at EQUAL 0)
      continue()
    endif()
    _game_collect_targets(${dir} targets)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type STREQUAL "UTILITY" AND NOT type STREQUAL "INTERFACE_LIBRARY")
        add_dependencies(game_optimised ${t})
      endif()
    endforeach()
  endforeach()
endfunction()
