#include "Core/Memory/SmallPoolSizeClass.h"

#include "Core/Memory/SmallPoolChunkIndex.h"

#include <bit>
#include <cstring>
#include <new>

struct SmallPoolSizeClassBase::PageHeader {
  int32_t hasRoom;
  int32_t blockSize;
  uint16_t capacity;
  uint16_t used;
  // The bitmap follows: m_bitmapBytes bytes.
  unsigned char* Bitmap() noexcept { return reinterpret_cast<unsigned char*>(this) + sizeof(PageHeader); }
  const unsigned char* Bitmap() const noexcept {
    return reinterpret_cast<const unsigned char*>(this) + sizeof(PageHeader);
  }
};

namespace {

constexpr std::align_val_t kChunkAlign{4096};

constexpr uint32_t RoundUp16(uint32_t v) { return (v + 15u) & ~15u; }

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
    uint64_t clear = ~word;
    if (clear != 0) {
      uint32_t j = i * 8 + static_cast<uint32_t>(std::countl_zero(clear));
      return j < count ? static_cast<int32_t>(j) : -1;
    }
  }
  return -1;
}

} // namespace

SmallPoolSizeClassBase::SmallPoolSizeClassBase(uint32_t blockSize, SmallPoolChunkIndex* index,
                                               uint32_t chunkSlots) noexcept
    : m_blockSize(blockSize),
      m_capacity(kPageBytes / blockSize),
      m_bitmapBytes((kPageBytes / blockSize + 7) / 8),
      m_pageStride(RoundUp16(kPageBytes + static_cast<uint32_t>(sizeof(PageHeader)) + m_bitmapBytes)),
      m_chunkBytes(m_pageStride * kPagesPerChunk + static_cast<uint32_t>(sizeof(int32_t))),
      m_slotLimit(chunkSlots == 0 || chunkSlots > kChunkSlots ? kChunkSlots : chunkSlots),
      m_index(index) {}

SmallPoolSizeClassBase::~SmallPoolSizeClassBase() {
  for (unsigned char* chunk : m_slots) {
    if (chunk) {
      ::operator delete(chunk, kChunkAlign);
    }
  }
}

unsigned char* SmallPoolSizeClassBase::Page(uint32_t slot, uint32_t page) const noexcept {
  return m_slots[slot] + static_cast<size_t>(page) * m_pageStride;
}

SmallPoolSizeClassBase::PageHeader* SmallPoolSizeClassBase::Header(unsigned char* page) const noexcept {
  return reinterpret_cast<PageHeader*>(page + kPageBytes);
}

int32_t* SmallPoolSizeClassBase::ChunkFlag(uint32_t slot) const noexcept {
  return reinterpret_cast<int32_t*>(m_slots[slot] + static_cast<size_t>(m_pageStride) * kPagesPerChunk);
}

void SmallPoolSizeClassBase::SetChunkFlag(uint32_t slot, int32_t value) noexcept {
  *ChunkFlag(slot) = value;
  uint64_t bit = uint64_t{1} << (slot % 64);
  if (value) {
    m_chunkRoom[slot / 64] |= bit;
  } else {
    m_chunkRoom[slot / 64] &= ~bit;
  }
}

bool SmallPoolSizeClassBase::MakeChunk(uint32_t slot) noexcept {
  auto* chunk = static_cast<unsigned char*>(::operator new(m_chunkBytes, kChunkAlign, std::nothrow));
  if (!chunk) {
    return false;
  }
  std::memset(chunk, 0, m_chunkBytes);
  SmallPoolChunkEntry entry;
  entry.start = reinterpret_cast<uintptr_t>(chunk);
  entry.end = entry.start + m_chunkBytes;
  entry.blockSize = m_blockSize;
  entry.chunks[std::countr_zero(m_blockSize / 16)] = chunk;
  entry.slot = slot;
  if (!m_index || !m_index->Append(entry)) {
    // Unregistered blocks could never be freed back: give the chunk up.
    ::operator delete(chunk, kChunkAlign);
    return false;
  }
  m_slots[slot] = chunk;
  for (uint32_t p = 0; p < kPagesPerChunk; ++p) {
    PageHeader* h = Header(Page(slot, p));
    h->hasRoom = 1;
    h->blockSize = static_cast<int32_t>(m_blockSize);
    h->capacity = static_cast<uint16_t>(m_capacity);
    h->used = 0;
  }
  m_pageRoom[slot] = ~uint32_t{0};
  SetChunkFlag(slot, 1);
  return true;
}

void* SmallPoolSizeClassBase::AllocInChunk(uint32_t slot) noexcept {
  uint32_t& room = m_pageRoom[slot];
  while (room != 0) {
    uint32_t p = static_cast<uint32_t>(std::countr_zero(room));
    unsigned char* page = Page(slot, p);
    PageHeader* h = Header(page);
    int32_t j = FirstClearBit(h->Bitmap(), m_bitmapBytes, m_capacity);
    if (j < 0) {
      // Flag and bitmap disagree; trust the bitmap.
      h->hasRoom = 0;
      room &= ~(uint32_t{1} << p);
      continue;
    }
    h->Bitmap()[j / 8] |= static_cast<unsigned char>(0x80u >> (j % 8));
    if (++h->used >= m_capacity) {
      h->hasRoom = 0;
      room &= ~(uint32_t{1} << p);
    }
    return page + static_cast<size_t>(j) * m_blockSize;
  }
  SetChunkFlag(slot, 0);
  return nullptr;
}

void SmallPoolSizeClassBase::SelectChunk() noexcept {
  m_current = -1;
  for (uint32_t w = 0; w < sizeof(m_chunkRoom) / sizeof(m_chunkRoom[0]); ++w) {
    if (m_chunkRoom[w] != 0) {
      m_current = static_cast<int32_t>(w * 64 + static_cast<uint32_t>(std::countr_zero(m_chunkRoom[w])));
      return;
    }
  }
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
  uintptr_t offset = address - reinterpret_cast<uintptr_t>(m_slots[slot]);
  uint32_t p = static_cast<uint32_t>(offset / m_pageStride);
  uint32_t inPage = static_cast<uint32_t>(offset % m_pageStride);
  if (p >= kPagesPerChunk || inPage >= m_capacity * m_blockSize) {
    return; // a page header or the chunk flag, never a block
  }
  uint32_t j = inPage / m_blockSize;
  PageHeader* h = Header(Page(slot, p));
  unsigned char bit = static_cast<unsigned char>(0x80u >> (j % 8));
  if ((h->Bitmap()[j / 8] & bit) == 0) {
    return; // freed twice: the counts stay right
  }
  h->Bitmap()[j / 8] &= static_cast<unsigned char>(~bit);
  --h->used;
  h->hasRoom = 1;
  m_pageRoom[slot] |= uint32_t{1} << p;
  SetChunkFlag(slot, 1);
}

bool SmallPoolSizeClassBase::Describe(uint32_t slot, uintptr_t address, SmallPoolBlockInfo* info) const noexcept {
  if (slot >= m_chunkCount || m_slots[slot] == nullptr || info == nullptr) {
    return false;
  }
  uintptr_t offset = address - reinterpret_cast<uintptr_t>(m_slots[slot]);
  uint32_t p = static_cast<uint32_t>(offset / m_pageStride);
  uint32_t inPage = static_cast<uint32_t>(offset % m_pageStride);
  if (p >= kPagesPerChunk || inPage >= m_capacity * m_blockSize) {
    return false;
  }
  uint32_t j = inPage / m_blockSize;
  const PageHeader* h = Header(Page(slot, p));
  info->blockSize = m_blockSize;
  info->slot = slot;
  info->page = p;
  info->block = j;
  info->inUse = (h->Bitmap()[j / 8] & (0x80u >> (j % 8))) != 0;
  info->pageHasRoom = h->hasRoom != 0;
  info->pageUsed = h->used;
  info->chunkFlag = *ChunkFlag(slot) != 0;
  return true;
}
