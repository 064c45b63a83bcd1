# game_library(<target> [DEPS <targets...>])
# One static library from the .cpp files of the calling folder (not its
# subfolders). Headers are included from the source root: "Core/Base/X.h".
function(game_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# game_tests(<target> [GL] [DEPS <targets...>] [LABELS <labels...>] [ENV <VAR=value...>]
#            [LAUNCHER <command...>])
# One GoogleTest binary from the .cpp files of the calling tests folder,
# registered with CTest as a single test. Label "thread" marks suites that
# the ThreadSanitizer pass runs. GL marks suites that open a GL context: the
# Mesa driver keeps allocations the leak checker cannot attribute (its JIT
# code has no module), so they run without leak checking; the driver's
# internal races are suppressed for every suite by scripts/tsan.supp.
# LAUNCHER runs the suite through a command (tests/xvfb-suite.sh gives it a
# display of its own).
function(game_tests target)
  cmake_parse_arguments(ARG "GL" "" "DEPS;LABELS;ENV;LAUNCHER" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(ARG_LAUNCHER)
    add_test(NAME ${target} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${target}> --gtest_color=no)
  else()
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  endif()
  set(env "SDL_VIDEODRIVER=offscreen" "ALSOFT_DRIVERS=null" "GAME_TEST_BIN_DIR=${CMAKE_BINARY_DIR}")
  if(ARG_GL)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  list(APPEND env ${ARG_ENV})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "${env}"
    LABELS "${ARG_LABELS}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TIMEOUT 600)
endfunction()

# game_bench(<target> <source> [DEPS <targets...>])
function(game_bench target source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${target} ${source})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
endfunction()
