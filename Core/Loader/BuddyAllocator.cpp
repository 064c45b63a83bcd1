/*
 * Hands out blocks of one arena given by the caller, splitting and merging them by the buddy
 * scheme, and keeps released blocks findable by key until their space is needed. The tree lies in
 * an array: node 1 is the whole arena, node i has the halves 2i and 2i + 1. Alloc labels a block
 * and gives it a hold, Find adds holds, the release calls drop them. A labelled block without
 * holds waits in idle_, from which Alloc frees the longest waiting first. Init must run before any
 * allocation.
 */
#include "Core/Loader/BuddyAllocator.h"

#include <bit>

namespace {
constexpr int32_t kMaxLevels = 24;
}

void BuddyAllocator::Init(uint8_t* arena, uint32_t length, int32_t levels) {
  if (levels < 0)
    levels = 0;
  if (levels > kMaxLevels)
    levels = kMaxLevels;

  // Both containers point into the node array that is replaced below, so they are emptied first.
  idle_.clear();
  labels_.clear();
  leafCount_ = int32_t{1} << levels;
  // The remainder stays unused: 1003 bytes at 3 levels make 8 leaves of 125, and 3 bytes are left
  // over.
  leafSize_ = length / static_cast<uint32_t>(leafCount_);
  if (leafSize_ >= 1) {
    totalSize_ = leafSize_ * static_cast<uint32_t>(leafCount_);
  } else if (length == 0) {
    totalSize_ = 0; // Alloc refuses everything
  } else {
    // Fewer bytes than leaves: one-byte leaves under the largest power of
    // two that fits. The tree is made shallower to match, so that no two
    // nodes of one level share an address.
    leafSize_ = 1;
    // With 100 bytes and 8 levels, 256 leaves do not fit: 64 bytes are used, as 64 leaves on 6
    // levels.
    totalSize_ = std::bit_floor(length);
    levels = std::countr_zero(totalSize_);
    leafCount_ = int32_t{1} << levels;
  }
  levels_ = levels;
  // Slot 0 belongs to no node, which lets FreeAtLevel return 0 for "none".
  nodeCount_ = int32_t{1} << (levels + 1);
  nodes_ = std::make_unique<MemoryBlock[]>(static_cast<size_t>(nodeCount_));
  freeBits_.assign((static_cast<size_t>(nodeCount_) + 63) / 64, 0);

  for (int32_t k = 0; k <= levels_; ++k) {
    const int32_t first = int32_t{1} << k;
    const uint32_t size = totalSize_ >> k;
    for (int32_t i = first; i < 2 * first; ++i) {
      MemoryBlock& n = nodes_[static_cast<size_t>(i)];
      n.index = i;
      n.address = arena + static_cast<size_t>(i - first) * size;
      n.blockSize = size;
      n.key = 0;
      n.stamp = 0;
      n.holdCount = 0;
      n.state = kInside;
    }
  }
  SetState(1, kFree);
}

// After Init's loop, states change only here, so that freeBits_ keeps matching them.
void BuddyAllocator::SetState(int32_t i, int32_t state) {
  nodes_[static_cast<size_t>(i)].state = state;
  const uint64_t bit = uint64_t{1} << (i & 63);
  if (state == kFree)
    freeBits_[static_cast<size_t>(i) >> 6] |= bit;
  else
    freeBits_[static_cast<size_t>(i) >> 6] &= ~bit;
}

// Returns a node already marked kUsed, or 0. Without a free node on this level it takes one from
// the level above and splits it. The split parent stays kUsed, so that state means either handed
// out or split.
int32_t BuddyAllocator::FreeAtLevel(int32_t level) {
  if (level < 0 || level > levels_)
    return 0;

  // Lowest free node of the level, by index (= lowest address).
  const int32_t first = int32_t{1} << level;
  const int32_t last = 2 * first; // exclusive
  for (int32_t i = first; i < last;) {
    const size_t w = static_cast<size_t>(i) >> 6;
    uint64_t bits = freeBits_[w] >> (i & 63);
    if (bits != 0) {
      const int32_t found = i + std::countr_zero(bits);
      // Small levels share a word: a search for nodes 2 and 3 may hit node 4 of the next level,
      // which must not be taken.
      if (found < last) {
        SetState(found, kUsed);
        return found;
      }
      break;
    }
    i = static_cast<int32_t>((w + 1) << 6);
  }

  const int32_t parent = FreeAtLevel(level - 1);
  if (parent == 0)
    return 0;
  const int32_t left = 2 * parent;
  const int32_t right = left + 1;
  if (nodes_[static_cast<size_t>(left)].state != kInside)
    return 0;
  SetState(left, kUsed);
  if (nodes_[static_cast<size_t>(right)].state != kInside)
    return 0;
  MemoryBlock& r = nodes_[static_cast<size_t>(right)];
  r.key = 0;
  r.holdCount = 0;
  SetState(right, kFree);
  return left;
}

void BuddyAllocator::RemoveFromIdle(MemoryBlock& node) {
  if (node.idle) {
    idle_.erase(node.idlePos);
    node.idle = false;
  }
}

// Frees the node and merges upwards while the buddy is free too: freeing 9 beside a free 8 frees
// 4, and with 5 free as well it goes on to 2. The root's buddy works out as 0, which ends the
// loop.
void BuddyAllocator::FreeNode(int32_t i) {
  while (i >= 1 && i < nodeCount_) {
    MemoryBlock& n = nodes_[static_cast<size_t>(i)];
    RemoveFromIdle(n);
    n.key = 0;
    n.holdCount = 0;
    SetState(i, kFree);
    const int32_t buddy = (i % 2 == 0) ? i + 1 : i - 1;
    if (buddy < 1 || nodes_[static_cast<size_t>(buddy)].state != kFree)
      return;
    SetState(i, kInside);
    SetState(buddy, kInside);
    i /= 2;
  }
}

uint8_t* BuddyAllocator::Alloc(uint32_t size, uint32_t key, int32_t /*flag*/) {
  if (!nodes_ || size > totalSize_ || leafSize_ == 0)
    return nullptr;

  // Climbs from the leaves to the smallest block that fits: 300 bytes with leaves of 125 need 500,
  // two levels up. The size check above keeps the level from falling below 0.
  int32_t level = levels_;
  uint64_t block = leafSize_;
  while (block < size) {
    block *= 2;
    --level;
  }

  for (;;) {
    const int32_t n = FreeAtLevel(level);
    if (n != 0) {
      MemoryBlock& node = nodes_[static_cast<size_t>(n)];
      node.key = key;
      node.stamp = 0;
      // Under key 0 the block starts without a hold, so DropHold ignores it until Find has added
      // one.
      node.holdCount = key != 0 ? 1 : 0;
      node.requestedSize = size;
      labels_[key] = &node;
      return node.address;
    }
    if (idle_.empty())
      return nullptr;

    // Freeing one block may not yield a large enough one, so the loop goes on until a node is
    // found or idle_ is empty.
    auto* victim = static_cast<MemoryBlock*>(idle_.front());
    // The key may have been labelled anew on another block since this one
    // went idle; that newer label must survive.
    auto it = labels_.find(victim->key);
    if (it != labels_.end() && it->second == victim)
      labels_.erase(it);
    FreeNode(victim->index);
  }
}

// Counts as a new hold and takes the block out of idle_, so Alloc cannot free it before a matching
// release.
MemoryBlock* BuddyAllocator::Find(uint32_t key) {
  auto it = labels_.find(key);
  if (it == labels_.end())
    return nullptr;
  MemoryBlock* node = it->second;
  if (node->holdCount++ == 0)
    RemoveFromIdle(*node);
  return node;
}

void BuddyAllocator::DropHold(MemoryBlock& node) {
  if (node.holdCount > 1) {
    --node.holdCount;
    return;
  }
  // A release without a hold is ignored, which keeps the count from going below 0.
  if (node.holdCount != 1)
    return;
  node.holdCount = 0;
  auto it = labels_.find(node.key);
  if (it != labels_.end() && it->second == &node) {
    node.idlePos = idle_.insert(idle_.end(), &node);
    node.idle = true;
  } else {
    // Retired: nobody can ask for these bytes again.
    FreeNode(node.index);
  }
}

void BuddyAllocator::Release(uint32_t key) {
  auto it = labels_.find(key);
  if (it == labels_.end())
    return;
  MemoryBlock* node = it->second;
  if (node->key != key)
    return;
  DropHold(*node);
}

MemoryBlock* BuddyAllocator::BlockAt(const uint8_t* address) {
  if (!nodes_ || leafSize_ == 0 || !address)
    return nullptr;
  const uint8_t* arena = nodes_[1].address;
  if (address < arena || address >= arena + totalSize_)
    return nullptr;
  const size_t offset = static_cast<size_t>(address - arena);
  if (offset % leafSize_ != 0)
    return nullptr;
  // From the block's first leaf upwards: the nodes inside a handed-out
  // block are unused, and the first used one is the block itself.
  int32_t i = leafCount_ + static_cast<int32_t>(offset / leafSize_);
  for (; i >= 1; i /= 2) {
    MemoryBlock& n = nodes_[static_cast<size_t>(i)];
    // An address inside a block but not at its start reaches the same used node and fails this
    // comparison.
    if (n.state == kUsed)
      return n.address == address ? &n : nullptr;
    if (n.state == kFree)
      return nullptr;
  }
  return nullptr;
}

// Works by address, so it also reaches a block whose key has been retired or now labels another
// block.
void BuddyAllocator::ReleaseBlock(const uint8_t* address) {
  if (MemoryBlock* node = BlockAt(address))
    DropHold(*node);
}

// Drops the label at once, so Find no longer returns the block, and gives up one hold. Remaining
// holders keep the bytes, and DropHold frees them with the last hold.
void BuddyAllocator::Retire(uint32_t key) {
  auto it = labels_.find(key);
  if (it == labels_.end())
    return;
  MemoryBlock* node = it->second;
  labels_.erase(it);
  RemoveFromIdle(*node);
  if (node->holdCount <= 1)
    FreeNode(node->index);
  else
    --node->holdCount;
}

void BuddyAllocator::SetStamp(uint32_t key, uint32_t stamp) {
  auto it = labels_.find(key);
  if (it != labels_.end())
    it->second->stamp = stamp;
}

// Unlike Release, dropping the last hold frees the block at once instead of leaving it idle;
// unlike Retire, the label stays while others hold it.
void BuddyAllocator::Discard(uint32_t key) {
  auto it = labels_.find(key);
  if (it == labels_.end())
    return;
  MemoryBlock* node = it->second;
  if (node->holdCount > 1) {
    // Others still read it: only this hold goes, as with Release.
    --node->holdCount;
    return;
  }
  labels_.erase(it);
  FreeNode(node->index);
}
