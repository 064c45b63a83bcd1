#pragma once
// The texts the servers' result codes stand for, in the client's code page:
// ResultCodeText holds one entry per code from 0 to 3541, each with its text
// and its code, or no text (null) and code 0 where the servers define none.
// Entry 0 and entry 3528 have the empty text. The table is a constant made
// by the compiler, so it is complete before any static initialiser runs and
// any thread may read it.
#include <array>
#include <cstdint>

struct ResultCodeEntry {
  const char* text;
  int32_t code;
};

inline constexpr int kResultCodeCount = 3542;

extern const std::array<ResultCodeEntry, kResultCodeCount> ResultCodeText;

// The text of a code; the empty text for a code outside 0 to 3541 (negative
// ones included) or without a text.
const char* GetResultCodeText(int code);
