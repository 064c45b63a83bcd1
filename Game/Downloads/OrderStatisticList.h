#pragma once
// The numbers 0 to n - 1 as a list from which any element can be taken out
// by its place, the later ones moving up one place: the same places a
// vector gives after erasing, in O(log n) per step instead of O(n) (a
// Fenwick tree of the elements still in). A million-cell map is drawn from
// without moving memory. Plain data; one thread at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

class OrderStatisticList {
public:
  // The list 0, 1, ..., n - 1.
  explicit OrderStatisticList(size_t n);

  size_t Size() const { return size_; }
  // The element at the place (0 for the first); the place must be below
  // Size().
  size_t At(size_t place) const;
  // Takes the element out (it must still be in).
  void Erase(size_t element);

private:
  std::vector<uint32_t> tree_; // 1-based Fenwick tree of 0/1 counts
  size_t size_ = 0;
  size_t topBit_ = 0;
};
