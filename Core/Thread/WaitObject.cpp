#include "Core/Thread/WaitObject.h"

#include <condition_variable> // durations; <chrono> itself does not build with the GB2312 execution charset

WaitObject::WaitObject(bool manualReset) : m_manualReset(manualReset) {}

bool WaitObject::Wait(uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  auto signalled = [this] { return m_signalled; };
  bool ok;
  if (milliseconds == kWaitInfinite) {
    m_cv.wait(lock, signalled);
    ok = true;
  } else {
    ok = m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), signalled);
  }
  if (ok && !m_manualReset) {
    m_signalled = false; // this waiter consumed the signal
  }
  return ok;
}

void WaitObject::Set() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_signalled = true;
  // Notify under the lock: a waiter may destroy the event as soon as it wakes.
  if (m_manualReset) {
    m_cv.notify_all();
  } else {
    m_cv.notify_one();
  }
}

void WaitObject::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_signalled = false;
}
