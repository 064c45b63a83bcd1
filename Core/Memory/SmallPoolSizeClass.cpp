/*
 * Allocates and frees fixed-size blocks by setting and clearing bits in per-chunk records. Alloc
 * tries the current chunk first; when that is full, SelectChunk picks another through m_chunkRoom
 * or has MakeChunk take one from the arena and register it in the index. FreeBlock clears the
 * block's bit and raises the page and chunk flags again, which is how a full chunk comes back into
 * use. A chunk that has entered a slot stays there, so m_chunkCount only grows.
 */
#include "Core/Memory/SmallPoolSizeClass.h"

#include "Core/Memory/SmallPoolChunkArena.h"
#include "Core/Memory/SmallPoolChunkIndex.h"

#include <bit>
#include <cstring>
#include <new>

struct SmallPoolSizeClassBase::ChunkRecord {
  uint32_t pageHasRoom; // bit p: page p's has-room flag
  int32_t chunkFlag;
  int32_t blockSize;
  uint16_t capacity;
  uint16_t used[kPagesPerChunk];
  // kPagesPerChunk bitmaps of m_bitmapBytes each follow.
};

namespace {

// Offsets and index ranges here use this class's chunk size while the arena cuts by its own, so
// the two must be equal.
static_assert(SmallPoolSizeClassBase::kChunkBytes == SmallPoolChunkArena::kChunkBytes);

constexpr std::align_val_t kRecordAlign{64};

// Index of the first clear bit among the first `count` bits (most
// significant bit of each byte first), or -1.
int32_t FirstClearBit(const unsigned char* bitmap, uint32_t bytes, uint32_t count) noexcept {
  for (uint32_t i = 0; i < bytes; i += 8) {
    uint32_t n = bytes - i < 8 ? bytes - i : 8;
    // Read the bytes as one big-endian word (first byte highest); bytes past
    // the bitmap count as used.
    uint64_t word = ~uint64_t{0};
    if (n == 8) {
      std::memcpy(&word, bitmap + i, 8);
      if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
      }
    } else {
      for (uint32_t k = 0; k < n; ++k) {
        word = (word & ~(uint64_t{0xFF} << (56 - 8 * k))) | (uint64_t{bitmap[i + k]} << (56 - 8 * k));
      }
    }
    // The leading zeros of the inverted word are the used blocks ahead of the first free one:
    // bytes FF E0 give 8 + 3 = 11.
    uint64_t clear = ~word;
    if (clear != 0) {
      uint32_t j = i * 8 + static_cast<uint32_t>(std::countl_zero(clear));
      // The last byte can hold bits that stand for no block. With 2048-byte blocks a page has 2
      // blocks and a 1-byte bitmap, so a full page reads C0, j becomes 2 and the result is -1.
      return j < count ? static_cast<int32_t>(j) : -1;
    }
  }
  return -1;
}

} // namespace

// Records are rounded up to a multiple of 64 bytes so that each one keeps the table's alignment.
// For 16-byte blocks a page has 256 blocks and 32 bitmap bytes; with an 80-byte ChunkRecord that
// makes 80 + 32 * 32 = 1104, rounded to 1152. m_recordBytes reads m_bitmapBytes, which must
// therefore stay declared before it. A chunkSlots of 0 or above kChunkSlots means kChunkSlots.
SmallPoolSizeClassBase::SmallPoolSizeClassBase(uint32_t blockSize, SmallPoolChunkArena* arena,
                                               SmallPoolChunkIndex* index, uint32_t chunkSlots) noexcept
    : m_blockSize(blockSize),
      m_capacity(kPageBytes / blockSize),
      m_bitmapBytes((kPageBytes / blockSize + 7) / 8),
      m_recordBytes((static_cast<uint32_t>(sizeof(ChunkRecord)) + kPagesPerChunk * m_bitmapBytes + 63u) & ~63u),
      m_slotLimit(chunkSlots == 0 || chunkSlots > kChunkSlots ? kChunkSlots : chunkSlots),
      m_arena(arena),
      m_index(index) {}

SmallPoolSizeClassBase::~SmallPoolSizeClassBase() {
  // The chunks go back with the arena.
  if (m_records) {
    ::operator delete(m_records, kRecordAlign);
  }
}

inline SmallPoolSizeClassBase::ChunkRecord* SmallPoolSizeClassBase::Record(uint32_t slot) const noexcept {
  return reinterpret_cast<ChunkRecord*>(m_records + static_cast<size_t>(slot) * m_recordBytes);
}

inline unsigned char* SmallPoolSizeClassBase::Bitmap(ChunkRecord* record, uint32_t page) const noexcept {
  return reinterpret_cast<unsigned char*>(record) + sizeof(ChunkRecord) + page * m_bitmapBytes;
}

// Growing moves the whole table, so a pointer from Record or Bitmap does not survive this call.
// Capacity doubles from 4 and is cut to the slot limit: with a limit of 1022, 512 grows to 1022
// and not 1024. The cut still leaves enough, because SelectChunk asks for a new slot only below
// that limit.
bool SmallPoolSizeClassBase::ReserveRecords(uint32_t count) noexcept {
  if (count <= m_recordCapacity) {
    return true;
  }
  uint32_t capacity = m_recordCapacity ? m_recordCapacity : 4;
  while (capacity < count) {
    capacity *= 2;
  }
  if (capacity > m_slotLimit) {
    capacity = m_slotLimit;
  }
  size_t bytes = static_cast<size_t>(capacity) * m_recordBytes;
  auto* records = static_cast<unsigned char*>(::operator new(bytes, kRecordAlign, std::nothrow));
  if (!records) {
    return false;
  }
  std::memset(records, 0, bytes);
  if (m_records) {
    std::memcpy(records, m_records, static_cast<size_t>(m_recordCapacity) * m_recordBytes);
    ::operator delete(m_records, kRecordAlign);
  }
  m_records = records;
  m_recordCapacity = capacity;
  return true;
}

// The flag is kept twice, in the record and as a bit of m_chunkRoom, and both must change
// together. Slot 70 is bit 6 of word 1.
void SmallPoolSizeClassBase::SetChunkFlag(uint32_t slot, bool value) noexcept {
  Record(slot)->chunkFlag = value ? 1 : 0;
  uint64_t bit = uint64_t{1} << (slot % 64);
  if (value) {
    m_chunkRoom[slot / 64] |= bit;
  } else {
    m_chunkRoom[slot / 64] &= ~bit;
  }
}

// The steps that can fail come before the slot is filled, so after a failure the slot is still
// empty and a later SelectChunk can try it again.
bool SmallPoolSizeClassBase::MakeChunk(uint32_t slot) noexcept {
  if (!ReserveRecords(slot + 1)) {
    return false;
  }
  auto* chunk = m_arena ? static_cast<unsigned char*>(m_arena->TakeChunk()) : nullptr;
  if (!chunk) {
    return false;
  }
  SmallPoolChunkEntry entry;
  entry.start = reinterpret_cast<uintptr_t>(chunk);
  entry.end = entry.start + kChunkBytes;
  entry.blockSize = m_blockSize;
  entry.slot = slot;
  // The position is the base-2 logarithm of blockSize / 16: 16 gives 0, 128 gives 3 and 2048 gives
  // 7, the last of the eight.
  entry.chunks[std::countr_zero(m_blockSize / 16)] = chunk;
  if (!m_index || !m_index->Append(entry)) {
    // Unregistered blocks could never be freed back: give the chunk up.
    m_arena->ReturnLastChunk(chunk);
    return false;
  }
  // The arena hands out zeroed chunks.
  m_slots[slot] = chunk;
  ChunkRecord* r = Record(slot);
  std::memset(r, 0, m_recordBytes);
  r->pageHasRoom = ~uint32_t{0};
  r->blockSize = static_cast<int32_t>(m_blockSize);
  r->capacity = static_cast<uint16_t>(m_capacity);
  SetChunkFlag(slot, true);
  return true;
}

// Taking the last block leaves the chunk flag set. The next call finds pageHasRoom at zero, clears
// the flag and returns null.
void* SmallPoolSizeClassBase::AllocInChunk(uint32_t slot) noexcept {
  ChunkRecord* r = Record(slot);
  while (r->pageHasRoom != 0) {
    uint32_t p = static_cast<uint32_t>(std::countr_zero(r->pageHasRoom));
    unsigned char* bitmap = Bitmap(r, p);
    int32_t j = FirstClearBit(bitmap, m_bitmapBytes, m_capacity);
    if (j < 0) {
      r->pageHasRoom &= ~(uint32_t{1} << p); // flag and bitmap disagreed
      continue;
    }
    bitmap[j / 8] |= static_cast<unsigned char>(0x80u >> (j % 8));
    if (++r->used[p] >= m_capacity) {
      r->pageHasRoom &= ~(uint32_t{1} << p);
    }
    // With 64-byte blocks, page 2 and block 5 lie at 2 * 4096 + 5 * 64 = 8512 bytes into the
    // chunk.
    return m_slots[slot] + static_cast<size_t>(p) * kPageBytes + static_cast<size_t>(j) * m_blockSize;
  }
  SetChunkFlag(slot, false);
  return nullptr;
}

// m_current is reset first, so it stays -1 when no chunk has room and none can be made.
void SmallPoolSizeClassBase::SelectChunk() noexcept {
  m_current = -1;
  for (uint32_t w = 0; w < sizeof(m_chunkRoom) / sizeof(m_chunkRoom[0]); ++w) {
    if (m_chunkRoom[w] != 0) {
      m_current = static_cast<int32_t>(w * 64 + static_cast<uint32_t>(std::countr_zero(m_chunkRoom[w])));
      return;
    }
  }
  // The count goes up only once MakeChunk has succeeded, so slots below m_chunkCount are filled
  // without gaps.
  if (m_chunkCount < m_slotLimit && MakeChunk(m_chunkCount)) {
    m_current = static_cast<int32_t>(m_chunkCount++);
  }
}

void* SmallPoolSizeClassBase::Alloc() noexcept {
  // Without a current chunk (every slot was full, or memory ran out) look
  // again: blocks freed since then, or memory now free, serve the request.
  if (m_current >= 0) {
    if (void* p = AllocInChunk(static_cast<uint32_t>(m_current))) {
      return p;
    }
  }
  // The failed attempt above has cleared the current chunk's flag, so the selection does not come
  // back to it.
  SelectChunk();
  if (m_current < 0) {
    return nullptr;
  }
  return AllocInChunk(static_cast<uint32_t>(m_current));
}

void SmallPoolSizeClassBase::FreeBlock(uint32_t slot, uintptr_t address) noexcept {
  if (slot >= m_chunkCount || m_slots[slot] == nullptr) {
    return;
  }
  // The subtraction is unsigned: an address below the chunk wraps to a huge offset, so the one
  // comparison rejects both sides.
  uintptr_t offset = address - reinterpret_cast<uintptr_t>(m_slots[slot]);
  if (offset >= kChunkBytes) {
    return;
  }
  uint32_t p = static_cast<uint32_t>(offset / kPageBytes);
  // The division rounds down, so an address within a block counts as that block. With 64-byte
  // blocks, offset 8530 is page 2, and 338 / 64 gives block 5.
  uint32_t j = static_cast<uint32_t>(offset % kPageBytes) / m_blockSize;
  ChunkRecord* r = Record(slot);
  unsigned char* bitmap = Bitmap(r, p);
  unsigned char bit = static_cast<unsigned char>(0x80u >> (j % 8));
  if ((bitmap[j / 8] & bit) == 0) {
    return; // freed twice: the counts stay right
  }
  bitmap[j / 8] &= static_cast<unsigned char>(~bit);
  --r->used[p];
  r->pageHasRoom |= uint32_t{1} << p;
  // m_current is left alone: another chunk that regains room is considered only at the next
  // SelectChunk.
  if (r->chunkFlag == 0) {
    SetChunkFlag(slot, true);
  }
}

// Locates the block with the same arithmetic as FreeBlock but changes no state; on false, info is
// not written. A true chunkFlag does not promise a free block, since it outlasts the last one
// taken.
bool SmallPoolSizeClassBase::Describe(uint32_t slot, uintptr_t address, SmallPoolBlockInfo* info) const noexcept {
  if (slot >= m_chunkCount || m_slots[slot] == nullptr || info == nullptr) {
    return false;
  }
  uintptr_t offset = address - reinterpret_cast<uintptr_t>(m_slots[slot]);
  if (offset >= kChunkBytes) {
    return false;
  }
  uint32_t p = static_cast<uint32_t>(offset / kPageBytes);
  uint32_t j = static_cast<uint32_t>(offset % kPageBytes) / m_blockSize;
  ChunkRecord* r = Record(slot);
  info->blockSize = static_cast<uint32_t>(r->blockSize);
  info->slot = slot;
  info->page = p;
  info->block = j;
  info->inUse = (Bitmap(r, p)[j / 8] & (0x80u >> (j % 8))) != 0;
  info->pageHasRoom = (r->pageHasRoom >> p) & 1u;
  info->pageUsed = r->used[p];
  info->pageCapacity = r->capacity;
  info->chunkFlag = r->chunkFlag != 0;
  return true;
}
