#pragma once
// Owning handle of an RDSmartPointBaseCL object. Copies add a reference,
// destruction releases one. Assignment adds the new reference before
// releasing the old one, so assigning the object already held never
// destroys it. Counts are interlocked, so handles to one object may be
// copied and dropped on several threads at once; a single handle object is
// not safe for concurrent assignment (its owner guards it).
#include "Core/Thread/RDSmartPointBaseCL.h"

#include <compare>
#include <cstddef>
#include <utility>

template <class T>
class RDSmartPtr {
public:
  RDSmartPtr() noexcept = default;
  RDSmartPtr(std::nullptr_t) noexcept {}
  RDSmartPtr(T* p) noexcept : m_p(p) { AddRef(m_p); }
  RDSmartPtr(const RDSmartPtr& other) noexcept : m_p(other.m_p) { AddRef(m_p); }
  RDSmartPtr(RDSmartPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  // From a handle of a derived class.
  template <class U>
  RDSmartPtr(const RDSmartPtr<U>& other) noexcept : m_p(other.get()) {
    AddRef(m_p);
  }
  ~RDSmartPtr() { Release(m_p); }

  T* Reset(T* p = nullptr) noexcept {
    AddRef(p);
    T* old = m_p;
    m_p = p;
    Release(old);
    return m_p;
  }
  RDSmartPtr& Assign(const RDSmartPtr& other) noexcept {
    Reset(other.m_p);
    return *this;
  }
  RDSmartPtr& operator=(T* p) noexcept {
    Reset(p);
    return *this;
  }
  RDSmartPtr& operator=(const RDSmartPtr& other) noexcept { return Assign(other); }
  RDSmartPtr& operator=(RDSmartPtr&& other) noexcept {
    if (this != &other) {
      T* old = m_p;
      m_p = std::exchange(other.m_p, nullptr);
      Release(old);
    }
    return *this;
  }

  T* get() const noexcept { return m_p; }
  T& operator*() const noexcept { return *m_p; }
  T* operator->() const noexcept { return m_p; }
  explicit operator bool() const noexcept { return m_p != nullptr; }

  friend bool operator==(const RDSmartPtr& a, const RDSmartPtr& b) noexcept { return a.m_p == b.m_p; }
  friend bool operator==(const RDSmartPtr& a, const T* b) noexcept { return a.m_p == b; }
  friend bool operator==(const RDSmartPtr& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }
  friend auto operator<=>(const RDSmartPtr& a, const RDSmartPtr& b) noexcept {
    return std::compare_three_way{}(a.m_p, b.m_p);
  }

private:
  // Through the base, so a class that hides AddRef/Release cannot break it.
  static void AddRef(T* p) noexcept {
    if (p) {
      static_cast<RDSmartPointBaseCL*>(p)->AddRef();
    }
  }
  static void Release(T* p) noexcept {
    if (p) {
      static_cast<RDSmartPointBaseCL*>(p)->Release();
    }
  }

  T* m_p = nullptr;
};
