#pragma once
// Overwrites memory that held a secret (a typed password, its digest)
// before it is freed or reused; the compiler may not drop the writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline void WipeBytes(void* bytes, size_t size) {
  volatile auto* p = static_cast<volatile uint8_t*>(bytes);
  for (size_t i = 0; i < size; ++i)
    p[i] = 0;
}

// The whole capacity: a shorter text may have left older bytes behind it.
inline void WipeString(std::string& text) {
  if (text.capacity() > 0)
    WipeBytes(text.data(), text.capacity());
  text.clear();
}

template <class T>
void WipeVector(std::vector<T>& items) {
  if (items.capacity() > 0)
    WipeBytes(items.data(), items.capacity() * sizeof(T));
  items.clear();
}
