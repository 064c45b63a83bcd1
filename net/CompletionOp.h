#pragma once
// The op word of a socket manager's completions: the kind of operation in
// the low four bits and, above them, the generation of the session record
// it was started for. A record counts its lives; a completion of an earlier
// life is told apart by its generation and dropped.
#include <cstdint>

inline constexpr uint32_t kCompletionGenerationMask = 0x7FFFFFu;

constexpr int MakeCompletionOp(int kind, uint32_t generation) {
  return kind | static_cast<int>((generation & kCompletionGenerationMask) << 4);
}
constexpr int CompletionOpKind(int op) { return op & 0xF; }
constexpr uint32_t CompletionOpGeneration(int op) {
  return (static_cast<uint32_t>(op) >> 4) & kCompletionGenerationMask;
}
