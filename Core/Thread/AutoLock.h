#pragma once
// Holds a SyncObject for the life of a scope. The lock must outlive the guard.
#include "Core/Thread/SyncObject.h"

class AutoLock {
public:
  explicit AutoLock(SyncObject* lock) : m_lock(lock) {
    if (m_lock) {
      m_lock->Lock();
    }
  }
  ~AutoLock() {
    if (m_lock) {
      m_lock->Unlock();
    }
  }
  AutoLock(const AutoLock&) = delete;
  AutoLock& operator=(const AutoLock&) = delete;

private:
  SyncObject* m_lock;
};
