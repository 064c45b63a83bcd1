#include "Platform/Os/DebugOutput.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

// The installed capture; the lock guards it and the text it keeps.
std::mutex& CaptureLock() {
  static std::mutex lock;
  return lock;
}
std::atomic<std::string*>& Capture() {
  static std::atomic<std::string*> capture{nullptr};
  return capture;
}

} // namespace

void SetDebugOutputEnabled(bool on) noexcept { Enabled().store(on); }
bool IsDebugOutputEnabled() noexcept { return Enabled().load() || Capture().load() != nullptr; }

void DebugOutput(std::string_view text) noexcept {
  if (Capture().load(std::memory_order_acquire) != nullptr) {
    std::lock_guard<std::mutex> lock(CaptureLock());
    if (std::string* kept = Capture().load(std::memory_order_relaxed)) {
      try {
        kept->append(text);
      } catch (...) {
        // Out of memory: the text is lost, as on a full pipe.
      }
      return;
    }
  }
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

DebugOutputCapture::DebugOutputCapture() {
  std::lock_guard<std::mutex> lock(CaptureLock());
  Capture().store(&kept_, std::memory_order_release);
}

DebugOutputCapture::~DebugOutputCapture() {
  std::lock_guard<std::mutex> lock(CaptureLock());
  if (Capture().load(std::memory_order_relaxed) == &kept_)
    Capture().store(nullptr, std::memory_order_release);
}

std::string DebugOutputCapture::Take() {
  std::lock_guard<std::mutex> lock(CaptureLock());
  std::string out;
  out.swap(kept_);
  return out;
}

} // namespace Os
