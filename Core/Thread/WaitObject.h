#pragma once
// An event: signalled by Set, waited on by Wait. An auto-reset event lets
// exactly one successful Wait through per Set and is unsignalled again
// afterwards; a manual-reset event stays signalled until Reset.
//
// It also carries a result word (0 at construction): a signaller that has a
// result to hand over stores it with SetResultIfUnset before it calls Set, so
// a waiter reads it after its Wait returned true. The first result stored
// wins; a caller may preset or clear the word with SetResult. The word is
// atomic, so any thread may touch it.
#include <atomic>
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

  int32_t Result() const noexcept { return m_result.load(std::memory_order_acquire); }
  void SetResult(int32_t value) noexcept { m_result.store(value, std::memory_order_release); }
  // Stores value only while the word is still 0; true when it was stored.
  bool SetResultIfUnset(int32_t value) noexcept {
    int32_t expected = 0;
    return m_result.compare_exchange_strong(expected, value, std::memory_order_acq_rel);
  }

private:
  std::atomic<int32_t> m_result{0};
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_signalled = false;
  const bool m_manualReset;
};
