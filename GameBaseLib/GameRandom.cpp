#include "GameBaseLib/GameRandom.h"

#include "Platform/Os/Tick.h"

GameRandom::GameRandom() {
  const uint32_t first = Os::GetTickCount();
  s1_ = int64_t(Os::GetTickCount());
  s2_ = int64_t(uint32_t(first + 1u)); // a 32-bit sum: the high half stays 0
}

GameRandom& GameRandom::Instance() {
  static GameRandom instance;
  return instance;
}

int32_t GameRandom::Next(int32_t n) {
  s2_ = (s2_ * 40692 + 3791) % 2147483399;
  s1_ = (s1_ * 40014 + 12211) % 2147483563;
  const int32_t d = int32_t(uint32_t(uint64_t(s1_)) - uint32_t(uint64_t(s2_)));
  if (n == 0)
    return d;
  // In 64 bits: d % -1 would overflow for d = INT32_MIN in 32.
  return int32_t(int64_t(d) % int64_t(n));
}
