#include "Game/Downloads/OrderStatisticList.h"

#include <bit>

OrderStatisticList::OrderStatisticList(size_t n) : tree_(n + 1, 0), size_(n) {
  // Every element in: node i counts the lowest set bit of i elements.
  for (size_t i = 1; i <= n; ++i)
    tree_[i] = uint32_t(i & (~i + 1));
  topBit_ = n == 0 ? 0 : std::bit_floor(n);
}

size_t OrderStatisticList::At(size_t place) const {
  // Descends to the last node whose prefix count is at most `place`.
  size_t pos = 0;
  size_t left = place;
  for (size_t step = topBit_; step != 0; step >>= 1) {
    const size_t next = pos + step;
    if (next < tree_.size() && tree_[next] <= left) {
      pos = next;
      left -= tree_[next];
    }
  }
  return pos; // element pos is at 1-based node pos + 1
}

void OrderStatisticList::Erase(size_t element) {
  for (size_t i = element + 1; i < tree_.size(); i += i & (~i + 1))
    --tree_[i];
  --size_;
}
