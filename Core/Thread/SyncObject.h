#pragma once
// The client's critical section: a lock that the owning thread may enter
// again. Classes that guard their own state derive from it and lock
// themselves.
#include <mutex>

class SyncObject {
public:
  SyncObject() = default;
  virtual ~SyncObject() = default;
  SyncObject(const SyncObject&) = delete;
  SyncObject& operator=(const SyncObject&) = delete;

  void Lock() { m_cs.lock(); }
  void Unlock() { m_cs.unlock(); }

  // For std::lock_guard / std::unique_lock and the like.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

private:
  std::recursive_mutex m_cs;
};
