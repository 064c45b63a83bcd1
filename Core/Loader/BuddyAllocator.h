#pragma once
// Power-of-two blocks of one memory arena, each labelled with a key.
//
// A block keeps its key and bytes after its last holder gave it back (it is
// then "idle"), so the same key can be served again from memory; idle blocks
// are only given up, least recently released first, when no free block of the
// needed size is left. The allocator takes no lock: CacheBuffer wraps it.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class BuddyBlock {
public:
  virtual ~BuddyBlock() = default;
  int32_t index = 0; // node index in the tree (1 = root)
};

class MemoryBlock : public BuddyBlock {
public:
  ~MemoryBlock() override = default;

  uint8_t* address = nullptr;
  uint32_t blockSize = 0;
  uint32_t requestedSize = 0;
  uint32_t key = 0;
  // What the owner of the cache wrote the bytes from (for the loader: the
  // generation of the pack container they were read from).
  uint32_t stamp = 0;
  int32_t holdCount = 0;
  // 0: not a block of its own (inside a larger block, or split);
  // 1: free; 2: handed out, or split with parts handed out.
  int32_t state = 0;

  // Position in the idle list while the block is idle, so that taking it
  // back out does not walk the list.
  std::list<BuddyBlock*>::iterator idlePos{};
  bool idle = false;
};

class BuddyAllocator {
public:
  enum State : int32_t { kInside = 0, kFree = 1, kUsed = 2 };

  BuddyAllocator() = default;
  virtual ~BuddyAllocator() = default;
  BuddyAllocator(const BuddyAllocator&) = delete;
  BuddyAllocator& operator=(const BuddyAllocator&) = delete;

  // Lays a tree of `levels` levels over `length` bytes of `arena` (the
  // arena stays the caller's).
  virtual void Init(uint8_t* arena, uint32_t length, int32_t levels);

  // A block of at least `size` bytes labelled `key` and held once, or null
  // when none is free even after giving up every idle block. `flag` is kept
  // for callers of the older interface and has no effect.
  virtual uint8_t* Alloc(uint32_t size, uint32_t key, int32_t flag = 0);

  // The block labelled `key`, held once more, or null.
  virtual MemoryBlock* Find(uint32_t key);

  // Gives back one hold on the block of `key`; the last one makes it idle.
  virtual void Release(uint32_t key);

  // Drops the block of `key` and its label at once when nobody else holds
  // it (its bytes are not worth keeping, e.g. after a failed read);
  // otherwise only gives back one hold.
  void Discard(uint32_t key);

  // The block of `key` no longer answers to it (its bytes are out of date):
  // the caller's hold goes, and the block is freed at once when that was the
  // last; other holders keep reading it until they give it back by address.
  // A new block may then be made for the key.
  void Retire(uint32_t key);
  // Gives back one hold on the block that starts at `address`, whether or
  // not it still answers to its key; a retired block is freed with its last
  // hold. Addresses that start no handed-out block are ignored.
  void ReleaseBlock(const uint8_t* address);
  // Labels the block of `key` with what its bytes came from.
  void SetStamp(uint32_t key, uint32_t stamp);

  uint32_t LeafSize() const { return leafSize_; }
  uint32_t TotalSize() const { return totalSize_; }
  int32_t Levels() const { return levels_; }
  int32_t NodeCount() const { return nodeCount_; }
  size_t IdleCount() const { return idle_.size(); }
  // Node i (1 .. NodeCount()-1); for inspection.
  const MemoryBlock& Node(int32_t i) const { return nodes_[static_cast<size_t>(i)]; }

private:
  int32_t FreeAtLevel(int32_t level);
  void FreeNode(int32_t i);
  void SetState(int32_t i, int32_t state);
  void RemoveFromIdle(MemoryBlock& node);
  // The handed-out block starting at `address`, or null.
  MemoryBlock* BlockAt(const uint8_t* address);
  // One hold less; the last makes a labelled block idle and frees a retired one.
  void DropHold(MemoryBlock& node);

  std::unique_ptr<MemoryBlock[]> nodes_;
  std::list<BuddyBlock*> idle_;
  std::map<uint32_t, MemoryBlock*> labels_;
  uint32_t leafSize_ = 0;
  uint32_t totalSize_ = 0;
  int32_t levels_ = 0;
  int32_t nodeCount_ = 0;
  int32_t leafCount_ = 0;
  // One bit per node, set while the node is free: finding the lowest free
  // node of a level scans words instead of nodes.
  std::vector<uint64_t> freeBits_;
};
