/*
 * Appends draw records to a growing byte area and walks them back in order. Both writers reserve
 * header and payload in one step, fill them in place and count the record. The reader checks each
 * header and payload against the length, then hands out a pointer into those same bytes.
 */
#include "Core/Canvas/CommandBuffer.h"

#include <cstdlib>
#include <new>

CommandBuffer::CommandBuffer(uint32_t initialCapacity) : capacity(initialCapacity) {
  data = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
  if (!data)
    throw std::bad_alloc();
}

CommandBuffer::~CommandBuffer() { std::free(data); }

uint8_t* CommandBuffer::Reserve(uint32_t n) {
  const uint64_t need = uint64_t(length) + n;
  if (need > capacity) {
    // Doubling starts from at least 1, since 0 would never grow. With 65530 of 65536 bytes used,
    // 20 more need 65550, so the area becomes 131072.
    uint64_t grown = capacity ? capacity : 1;
    while (grown < need)
      grown *= 2;
    if (grown > 0xFFFFFFFFull)
      throw std::bad_alloc();
    auto* fresh = static_cast<uint8_t*>(std::malloc(size_t(grown)));
    if (!fresh)
      throw std::bad_alloc();
    std::memcpy(fresh, data, length);
    std::free(data);
    data = fresh;
    capacity = uint32_t(grown);
  }
  uint8_t* at = data + length;
  length = uint32_t(need);
  return at;
}

void CommandBuffer::Write(uint32_t op, const void* payload, uint32_t payloadLength) {
  uint8_t* at = PutRecordHeader(Reserve(kRecordHeaderSize + payloadLength), op, payloadLength);
  if (payloadLength)
    std::memcpy(at, payload, payloadLength);
  ++count;
}

void CommandBuffer::Write2(uint32_t op, const void* a, uint32_t aLength, const void* b, uint32_t bLength) {
  const uint32_t payloadLength = aLength + bLength;
  uint8_t* at = PutRecordHeader(Reserve(kRecordHeaderSize + payloadLength), op, payloadLength);
  if (aLength)
    std::memcpy(at, a, aLength);
  if (bLength)
    std::memcpy(at + aLength, b, bLength);
  ++count;
}

bool CommandReader::Next(uint32_t* op, const uint8_t** payload, uint32_t* payloadLength) noexcept {
  if (malformed_ || offset_ >= length_)
    return false;
  if (length_ - offset_ < kRecordHeaderSize) {
    malformed_ = true;
    return false;
  }
  const uint32_t len = ReadU32(data_ + offset_ + 4);
  // Subtracting avoids the wrap that adding a huge stated length could cause. With 20 bytes left,
  // 12 follow the header, so a stated 13 is malformed.
  if (length_ - offset_ - kRecordHeaderSize < len) {
    malformed_ = true;
    return false;
  }
  *op = ReadU32(data_ + offset_);
  *payload = data_ + offset_ + kRecordHeaderSize;
  *payloadLength = len;
  offset_ += kRecordHeaderSize + len;
  return true;
}
