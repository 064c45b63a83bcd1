#pragma once
// The client's critical section: a lock that the owning thread may enter
// again. Classes that guard their own state derive from it and lock
// themselves.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class SyncObject {
public:
  SyncObject() = default;
  virtual ~SyncObject() = default;
  SyncObject(const SyncObject&) = delete;
  SyncObject& operator=(const SyncObject&) = delete;

  void Lock() {
    const std::thread::id me = std::this_thread::get_id();
    // Only this thread ever stores its own id here, so a relaxed read that
    // sees it means this thread holds the lock.
    if (m_owner.load(std::memory_order_relaxed) == me) {
      ++m_depth;
      return;
    }
    m_mutex.lock();
    m_owner.store(me, std::memory_order_relaxed);
    m_depth = 1;
  }
  void Unlock() {
    if (--m_depth == 0) {
      m_owner.store(std::thread::id(), std::memory_order_relaxed);
      m_mutex.unlock();
    }
  }

  // For std::lock_guard / std::unique_lock and the like.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

private:
  std::mutex m_mutex;
  std::atomic<std::thread::id> m_owner{};
  uint32_t m_depth = 0; // touched only by the owner
};
