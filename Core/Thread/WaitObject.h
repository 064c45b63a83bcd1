#pragma once
// An event: signalled by Set, waited on by Wait. An auto-reset event lets
// exactly one successful Wait through per Set and is unsignalled again
// afterwards; a manual-reset event stays signalled until Reset.
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Wait time meaning "no limit".
inline constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;

class WaitObject {
public:
  explicit WaitObject(bool manualReset);
  virtual ~WaitObject() = default;
  WaitObject(const WaitObject&) = delete;
  WaitObject& operator=(const WaitObject&) = delete;

  // True when the event was (or became) signalled within `milliseconds`;
  // 0 tests it without blocking, kWaitInfinite waits without limit.
  bool Wait(uint32_t milliseconds);
  void Set();
  void Reset();

private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_signalled = false;
  const bool m_manualReset;
};
