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

void RandFill(uint32_t* out, std::size_t count) noexcept {
  // Four numbers per step from one state: s(n+k) = a^k s(n) + c (a^(k-1) +
  // ... + 1), all modulo 2^32, so the four multiplications run side by side.
  constexpr uint32_t a = 214013u, c = 2531011u;
  constexpr uint32_t a2 = a * a, a3 = a2 * a, a4 = a3 * a;
  constexpr uint32_t c2 = c * (a + 1u), c3 = c * (a2 + a + 1u), c4 = c * (a3 + a2 + a + 1u);
  uint32_t state = t_state;
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    out[i] = ((state * a + c) >> 16) & 0x7FFF;
    out[i + 1] = ((state * a2 + c2) >> 16) & 0x7FFF;
    out[i + 2] = ((state * a3 + c3) >> 16) & 0x7FFF;
    state = state * a4 + c4;
    out[i + 3] = (state >> 16) & 0x7FFF;
  }
  for (; i < count; ++i) {
    state = state * a + c;
    out[i] = (state >> 16) & 0x7FFF;
  }
  t_state = state;
}

} // namespace Os
