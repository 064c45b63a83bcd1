#include "Core/Thread/ProcessLock.h"

#include <new>

SyncObject& GetProcessLock() {
  // Built in place and deliberately never destroyed.
  alignas(SyncObject) static unsigned char storage[sizeof(SyncObject)];
  static SyncObject* lock = new (storage) SyncObject;
  return *lock;
}

namespace {
// Made during static initialisation, before any thread can start.
[[maybe_unused]] SyncObject& g_processLock = GetProcessLock();
} // namespace
