#pragma once
// The debugger output sink: text written here goes to stderr while the sink
// is switched on (off by default, or on when GAME_DEBUG_OUTPUT=1 is set).
//
// Test seam: while a DebugOutputCapture lives, every text sent here is kept
// by it instead of going to stderr, and the sink counts as switched on, so
// reports that only go to the debugger can be read back. One capture at a
// time; texts from any thread are kept whole, in the order they arrive.
#include <string>
#include <string_view>

namespace Os {

void SetDebugOutputEnabled(bool on) noexcept;
bool IsDebugOutputEnabled() noexcept;
void DebugOutput(std::string_view text) noexcept;

class DebugOutputCapture {
public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  // Everything kept since the capture began or since the last Take, which
  // starts afresh.
  std::string Take();

private:
  std::string kept_; // guarded by the sink's lock
};

} // namespace Os
