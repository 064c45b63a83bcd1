#include "Core/Util/HandleRegistry.h"

#include <algorithm>

HandleRegistry::HandleRegistry(uint32_t maxSlots) : maxSlots_(std::min(maxSlots, kMaxSlots)) {}

uint32_t HandleRegistry::Register(HandleKind kind, void* object) {
  if (object == nullptr)
    return 0;
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else if (slots_.size() < maxSlots_) {
    index = static_cast<uint32_t>(slots_.size());
    // Room in the free list for every slot, so that Release never allocates.
    if (free_.capacity() < slots_.size() + 1)
      free_.reserve(std::max<size_t>(64, 2 * (slots_.size() + 1)));
    slots_.emplace_back();
  } else {
    return 0;
  }
  Slot& slot = slots_[index];
  ++slot.generation; // a free slot always has a generation left
  slot.object = object;
  slot.kind = kind;
  slot.handle = (uint32_t{slot.generation} << kIndexBits) | (index + 1);
  ++live_;
  return slot.handle;
}

bool HandleRegistry::Release(uint32_t handle) noexcept {
  const uint32_t index = handle & kIndexMask;
  if (handle == 0 || index == 0 || index > slots_.size())
    return false;
  Slot& slot = slots_[index - 1];
  if (slot.handle != handle)
    return false;
  slot.object = nullptr;
  slot.handle = 0;
  --live_;
  if (slot.generation < kMaxGeneration) {
    // free_ never holds more entries than there are slots, and its room was
    // reserved when the slot was made, so this cannot throw.
    free_.push_back(index - 1);
  } else {
    ++retired_;
  }
  return true;
}
