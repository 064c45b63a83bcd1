#pragma once
// Paths a suite's CTest entries give it in their environment (cmake:
// game_test_paths): the programs it starts and the source folders it reads.
// They come at run time rather than compiled in, so that a suite's objects
// are the same in every clone. A suite started without them (outside ctest)
// stops at the first one it needs, with its name.
#include <cstdio>
#include <cstdlib>

inline const char* TestPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    std::fprintf(stderr, "%s is not set: start the suite through ctest, which gives its paths\n", name);
    std::abort();
  }
  return value;
}
