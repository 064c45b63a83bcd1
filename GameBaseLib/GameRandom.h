#pragma once
// The game's own random generator: two linear congruential generators
// combined (the difference of their states), as the game has always drawn
// its sparkles, particle spreads, screen flakes and NPC idles. Seeded from
// the millisecond tick (Os::GetTickCount, a fake clock in tests): a tick T
// read twice gives s1 = T and s2 = T + 1.
//
// Instance() is the game thread's generator; it takes no lock, so another
// thread that needs numbers makes a generator of its own.
#include <cstdint>

class GameRandom {
public:
  // Seeded from two reads of the tick: s2 from the first (+ 1), s1 from the
  // second.
  GameRandom();

  // The game thread's generator, made on first use.
  static GameRandom& Instance();

  // Advances both states and answers their difference d (s1 - s2, as a
  // signed 32-bit number) when n is 0, else d's remainder by n with the sign
  // of d: strictly between -|n| and |n|. Any n is allowed.
  int32_t Next(int32_t n);

  int64_t State1() const { return s1_; }
  int64_t State2() const { return s2_; }

private:
  int64_t s1_ = 0;
  int64_t s2_ = 0;
};
