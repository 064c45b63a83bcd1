#pragma once
// The C run-time random generator the game's logic was written against:
// state = state * 214013 + 2531011, result = bits 16..30 of the state.
// The state is per thread, seeded with 1, as that run time kept it.
#include <cstddef>
#include <cstdint>

namespace Os {

constexpr int kRandMax = 32767;

void SRand(uint32_t seed) noexcept;
int Rand() noexcept;
// The next `count` results of Rand, as that many calls would give them (for
// loaders that draw one number per map cell).
void RandFill(uint32_t* out, std::size_t count) noexcept;

} // namespace Os
