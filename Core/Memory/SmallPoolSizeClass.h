#pragma once
// One size class of the small-object pool: fixed-size blocks carved from
// chunks of 32 pages of 4096 bytes. Each page has a header (has-room flag,
// block size, capacity, used count, and a bitmap with block j at bit
// 0x80 >> (j % 8) of byte j / 8, set while in use); each chunk has a chunk
// flag (1 while some page may have room, 0 once an allocation found none).
// Headers and flags live in one dense table beside the chunks, not after the
// blocks: allocating and freeing then touch a few cache lines of bookkeeping
// instead of one per page spread over megabytes, and every block stays
// aligned as operator new would align it.
//
// Allocation takes the current chunk's first page with room and that page's
// first clear bit; when the chunk is full the class selects the lowest slot
// whose chunk flag is set, or makes a new chunk in the first empty slot.
// Callers hold the pool's lock around every call.
#include <cstddef>
#include <cstdint>

class SmallPoolChunkArena;
class SmallPoolChunkIndex;

// Where a block lies, and the state of its page and chunk.
struct SmallPoolBlockInfo {
  uint32_t blockSize = 0;
  uint32_t slot = 0;
  uint32_t page = 0;
  uint32_t block = 0;
  bool inUse = false; // the block's bit
  bool pageHasRoom = false;
  uint32_t pageUsed = 0;
  uint32_t pageCapacity = 0;
  bool chunkFlag = false;
};

class SmallPoolSizeClassBase {
public:
  static constexpr uint32_t kPageBytes = 4096;
  static constexpr uint32_t kPagesPerChunk = 32;
  static constexpr uint32_t kChunkBytes = kPageBytes * kPagesPerChunk;
  static constexpr uint32_t kChunkSlots = 1022;

  // Chunks come from `arena` and are registered in `index`; both outlive the
  // class.
  SmallPoolSizeClassBase(uint32_t blockSize, SmallPoolChunkArena* arena, SmallPoolChunkIndex* index,
                         uint32_t chunkSlots) noexcept;
  ~SmallPoolSizeClassBase();
  SmallPoolSizeClassBase(const SmallPoolSizeClassBase&) = delete;
  SmallPoolSizeClassBase& operator=(const SmallPoolSizeClassBase&) = delete;

  // A block of BlockSize() bytes, or null when every chunk slot holds a full
  // chunk (or no memory is left for a new one).
  void* Alloc() noexcept;
  // Picks the chunk to allocate from next; see the header comment. Alloc
  // runs it when the current chunk is full or there is none.
  void SelectChunk() noexcept;
  // Returns a block of chunk `slot` (as found through the chunk index). A
  // block that is not in use is left alone.
  void FreeBlock(uint32_t slot, uintptr_t address) noexcept;

  uint32_t BlockSize() const noexcept { return m_blockSize; }
  uint32_t Capacity() const noexcept { return m_capacity; }
  uint32_t ChunkCount() const noexcept { return m_chunkCount; }
  // Slot of the current chunk, -1 for none.
  int32_t CurrentSlot() const noexcept { return m_current; }
  const unsigned char* Chunk(uint32_t slot) const noexcept { return slot < m_slotLimit ? m_slots[slot] : nullptr; }
  bool Describe(uint32_t slot, uintptr_t address, SmallPoolBlockInfo* info) const noexcept;

private:
  // A chunk's bookkeeping: the pages' has-room flags as a mask (bit p = page
  // p), the chunk flag, the pages' used counts; the pages' bitmaps follow.
  struct ChunkRecord;
  ChunkRecord* Record(uint32_t slot) const noexcept;
  unsigned char* Bitmap(ChunkRecord* record, uint32_t page) const noexcept;
  bool ReserveRecords(uint32_t count) noexcept;
  void SetChunkFlag(uint32_t slot, bool value) noexcept;
  void* AllocInChunk(uint32_t slot) noexcept;
  bool MakeChunk(uint32_t slot) noexcept;

  const uint32_t m_blockSize;
  const uint32_t m_capacity;    // blocks per page
  const uint32_t m_bitmapBytes; // per page
  const uint32_t m_recordBytes;
  const uint32_t m_slotLimit;
  SmallPoolChunkArena* m_arena;
  SmallPoolChunkIndex* m_index;
  int32_t m_current = -1;
  uint32_t m_chunkCount = 0; // slots fill in order, so this is the first empty one
  unsigned char* m_slots[kChunkSlots] = {};
  unsigned char* m_records = nullptr; // one record per slot in use
  uint32_t m_recordCapacity = 0;
  // Bit s is slot s's chunk flag, so the lowest chunk with room is found
  // without visiting every chunk.
  uint64_t m_chunkRoom[(kChunkSlots + 63) / 64] = {};
};

template <uint32_t N>
class SmallPoolSizeClass : public SmallPoolSizeClassBase {
  static_assert(N >= 16 && N <= 2048 && (N & (N - 1)) == 0, "block sizes are powers of two from 16 to 2048");

public:
  SmallPoolSizeClass(SmallPoolChunkArena* arena, SmallPoolChunkIndex* index, uint32_t chunkSlots) noexcept
      : SmallPoolSizeClassBase(N, arena, index, chunkSlots) {}
};
