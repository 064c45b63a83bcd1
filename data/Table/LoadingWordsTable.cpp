/*
 * Lists text pointers beside the allocations they point into, so both are always changed together.
 */
#include "data/Table/LoadingWordsTable.h"

void LoadingWordsTable::Append(std::unique_ptr<uint8_t[]> text) {
  texts_.push_back(reinterpret_cast<const char*>(text.get()));
  allocations_.push_back(std::move(text));
}

void LoadingWordsTable::AppendBlock(std::unique_ptr<uint8_t[]> block, size_t count) {
  texts_.reserve(texts_.size() + count);
  // Text 2 starts at byte 8192; the addresses are taken before the block is moved away.
  for (size_t i = 0; i < count; ++i)
    texts_.push_back(reinterpret_cast<const char*>(block.get() + i * kTextSize));
  allocations_.push_back(std::move(block));
}

void LoadingWordsTable::Clear() {
  std::vector<const char*>().swap(texts_);
  allocations_.clear();
}
