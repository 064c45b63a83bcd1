#include "Platform/Os/DebugOutput.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Os {
namespace {

bool FromEnvironment() {
  const char* v = std::getenv("GAME_DEBUG_OUTPUT");
  return v && std::strcmp(v, "1") == 0;
}

std::atomic<bool>& Enabled() {
  static std::atomic<bool> on{FromEnvironment()};
  return on;
}

} // namespace

void SetDebugOutputEnabled(bool on) noexcept { Enabled().store(on); }
bool IsDebugOutputEnabled() noexcept { return Enabled().load(); }

void DebugOutput(std::string_view text) noexcept {
  if (!Enabled().load(std::memory_order_relaxed))
    return;
  // One write call per text keeps lines from different threads whole.
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n <= 0)
      break;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

} // namespace Os
