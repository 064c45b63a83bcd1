#pragma once
// Base of objects shared by several owners: carries its own reference count.
// A new object has no holder (count 0) until the first RDSmartPtr takes it;
// the release that brings the count to 0 deletes it through the virtual
// destructor, so the most derived class's destructor and operator delete run.
#include <atomic>
#include <cstdint>

class RDSmartPointBaseCL {
public:
  RDSmartPointBaseCL() noexcept = default;
  // A copy is a new object: it starts without holders.
  RDSmartPointBaseCL(const RDSmartPointBaseCL&) noexcept {}
  RDSmartPointBaseCL& operator=(const RDSmartPointBaseCL&) noexcept { return *this; }
  virtual ~RDSmartPointBaseCL() = default;

  // Interlocked; safe from any thread.
  void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference and deletes the object when none is left. Only the
  // thread whose decrement reached 0 deletes it.
  void Release() noexcept {
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) {
      delete this;
    }
  }
  int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

private:
  std::atomic<int32_t> m_refCount{0};
};
