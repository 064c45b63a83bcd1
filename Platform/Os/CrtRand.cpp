#include "Platform/Os/CrtRand.h"

namespace Os {
namespace {
thread_local uint32_t t_state = 1;
}

void SRand(uint32_t seed) noexcept { t_state = seed; }

int Rand() noexcept {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFF);
}

} // namespace Os
