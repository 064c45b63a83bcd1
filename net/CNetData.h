#pragma once
// A bounded little-endian cursor over a caller's buffer: every message codec
// writes a record into bytes and reads bytes back into a record through it.
// It keeps the buffer (not owned, never freed), the number of usable bytes
// (the payload length when reading) and the position; it allocates nothing.
//
// Every operation checks the room left first, moves one field, advances the
// position and returns the new position, or returns -1 and leaves buffer and
// position as they were when the field does not fit. The one exception is
// GetString, which has already consumed the 2-byte length when it finds that
// the text does not fit or is too long for its field. Room checks compare
// against the room left, so no length can overflow them.
//
// NetCursor is the cursor itself, with moves that answer only whether they
// succeeded; CNetData adds the operations that answer with the position and
// the virtual destructor. Codecs that chain many fields copy the NetCursor
// part into their locals: a plain object the compiler keeps in registers and
// checkers do not treat as polymorphic.
//
// A stack object of one encode or decode call; never shared between threads.
// The wire is little-endian and so is every host this builds for: fields are
// copied as they lie in memory.
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "fields are copied as they lie in memory");

// Codecs chain hundreds of cursor moves per message; where speed counts
// (optimised builds without sanitizers) they are forced inline so that the
// cursor stays in registers. Debug and sanitizer builds compile the same
// code as ordinary calls, which takes them a fraction of the time.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define NET_FORCE_INLINE [[gnu::always_inline]]
#else
#define NET_FORCE_INLINE
#endif
#ifdef __has_feature
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#undef NET_FORCE_INLINE
#define NET_FORCE_INLINE
#endif
#endif

class NetCursor {
public:
  // Attaches to a buffer of `capacity` usable bytes (a negative capacity
  // counts as none) and moves to its start; also rewinds a reader.
  void Init(uint8_t* buffer, int capacity) {
    buffer_ = buffer;
    capacity_ = capacity < 0 ? 0 : capacity;
    position_ = 0;
  }
  int GetPos() const { return position_; }
  int GetCapacity() const { return capacity_; }
  int Room() const { return capacity_ - position_; }

  // One field each, false when it does not fit, nothing moved but the
  // length ReadString has taken (see NET_FORCE_INLINE): `count` raw bytes
  // (0 leaves the position alone, a negative count fails), or a text field
  // of `fieldSize` bytes as AddString and GetString below describe it.
  NET_FORCE_INLINE bool Write(const void* source, int count) {
    if (count < 0 || count > Room())
      return false;
    if (count > 0)
      std::memcpy(buffer_ + position_, source, size_t(count));
    position_ += count;
    return true;
  }
  NET_FORCE_INLINE bool Read(void* target, int count) {
    if (count < 0 || count > Room())
      return false;
    if (count > 0)
      std::memcpy(target, buffer_ + position_, size_t(count));
    position_ += count;
    return true;
  }
  NET_FORCE_INLINE bool WriteString(const char* text, int fieldSize) {
    if (fieldSize < 1)
      return false;
    const uint16_t length = static_cast<uint16_t>(strnlen(text, size_t(fieldSize - 1)));
    if (Room() < 2 + int(length))
      return false;
    std::memcpy(buffer_ + position_, &length, 2);
    std::memcpy(buffer_ + position_ + 2, text, length);
    position_ += 2 + length;
    return true;
  }
  NET_FORCE_INLINE bool ReadString(char* text, int fieldSize) {
    uint16_t length;
    if (!Read(&length, 2))
      return false;
    if (int(length) > Room() || int(length) + 1 > fieldSize)
      return false;
    std::memcpy(text, buffer_ + position_, length);
    text[length] = '\0';
    position_ += length;
    return true;
  }

  // For codecs that test the room of several fixed-size fields at once
  // (count <= Room()): moves the bytes without testing again.
  NET_FORCE_INLINE void WriteFitted(const void* source, int count) {
    assert(count >= 0 && count <= Room());
    std::memcpy(buffer_ + position_, source, size_t(count));
    position_ += count;
  }
  NET_FORCE_INLINE void ReadFitted(void* target, int count) {
    assert(count >= 0 && count <= Room());
    std::memcpy(target, buffer_ + position_, size_t(count));
    position_ += count;
  }

private:
  uint8_t* buffer_ = nullptr;
  int capacity_ = 0;
  int position_ = 0;
};

class CNetData : public NetCursor {
public:
  CNetData() = default;
  CNetData(const CNetData&) = default;
  CNetData& operator=(const CNetData&) = default;
  virtual ~CNetData() = default;

  int AddByte(uint8_t value) { return Written(Write(&value, 1)); }
  int AddWord(uint16_t value) { return Written(Write(&value, 2)); }
  int AddDword(uint32_t value) { return Written(Write(&value, 4)); }
  // The low half goes first.
  int AddQword(uint32_t low, uint32_t high) { return AddQword(uint64_t(high) << 32 | low); }
  int AddQword(uint64_t value) { return Written(Write(&value, 8)); }

  int GetByte(uint8_t* value) { return Written(Read(value, 1)); }
  int GetWord(uint16_t* value) { return Written(Read(value, 2)); }
  int GetDword(uint32_t* value) { return Written(Read(value, 4)); }
  int GetQword(uint64_t* value) { return Written(Read(value, 8)); }

  // A text field of `fieldSize` bytes: u16 length L, then L bytes, where L
  // is the length up to the first NUL among the first fieldSize - 1 bytes
  // (a longer text is cut). Nothing is written unless all of it fits.
  int AddString(const char* text, int fieldSize) { return Written(WriteString(text, fieldSize)); }
  // Reads u16 L and L bytes into a field of `fieldSize` bytes with a NUL
  // after them; refuses L >= fieldSize and L beyond the bytes left.
  int GetString(char* text, int fieldSize) { return Written(ReadString(text, fieldSize)); }

  // `count` raw bytes; a count of 0 leaves the position alone, a negative
  // one fails.
  int AddBlock(const void* source, int count) { return Written(Write(source, count)); }
  int GetBlock(void* target, int count) { return Written(Read(target, count)); }

private:
  int Written(bool ok) const { return ok ? GetPos() : -1; }
};
