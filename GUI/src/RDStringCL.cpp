/*
 * Holds a text in two forms at once: NUL-terminated bytes, and 16-bit units with one unit per one-
 * or two-byte character, so that positions count characters. SetStr on bytes is where both forms
 * and length_ are set together. Append joins bytes and calls it; Insert and erase edit the units
 * and reach it through TextFromUnits. length_ leaves out the terminating 0 unit.
 */
#include "GUI/src/RDStringCL.h"

#include <algorithm>
#include <cstring>

#include "Core/Log/CatchAll.h"
#include "Core/Util/WipeBytes.h"

RDString::RDString(const char* text) {
  RD_TRY
  SetStr(text);
  RD_CATCH("RDString::RDString")
}

// The lead byte goes low and the trail byte high: the bytes B0 A1 41 become the units 0xA1B0 and
// 0x0041. The caller provides room for count + 1 units, enough when every byte is a character of
// its own.
void RDString::Encode(const char* source, size_t count, uint16_t* units) {
  size_t n = 0;
  for (size_t i = 0; i < count;) {
    const auto lead = static_cast<uint8_t>(source[i]);
    if (lead >= 0x80) {
      // The trail byte of a lead in the last place would be the NUL.
      const uint8_t trail = i + 1 < count ? static_cast<uint8_t>(source[i + 1]) : 0;
      units[n++] = uint16_t(lead | trail << 8);
      i += 2;
    } else {
      units[n++] = lead;
      ++i;
    }
  }
  units[n] = 0;
}

void RDString::Decode(const uint16_t* units, size_t count, char* bytes) {
  size_t n = 0;
  for (size_t i = 0; i < count && units[i] != 0; ++i) {
    const uint16_t unit = units[i];
    bytes[n++] = static_cast<char>(unit & 0xFF);
    // A lone lead byte has no trail: its empty high byte would end the text
    // here and lose every unit after it.
    if (unit >= 0x80 && (unit >> 8) != 0)
      bytes[n++] = static_cast<char>(unit >> 8);
  }
  bytes[n] = 0;
}

int32_t RDString::ShortStrLength(const uint16_t* units) {
  int32_t n = 0;
  if (units != nullptr)
    while (units[n] != 0)
      ++n;
  return n;
}

void RDString::Clear() {
  hasText_ = false;
  text_.clear();
  units_.clear();
  length_ = 0;
}

void RDString::Wipe() {
  WipeVector(text_);
  WipeVector(units_);
  // Clear alone leaves tempBuffer_ as it is, and the last SubString result with it.
  WipeVector(tempBuffer_);
  Clear();
}

void RDString::SetStr(const char* text) {
  RD_TRY
  if (text == nullptr)
    return;
  const size_t n = std::strlen(text);
  // Built aside first: `text` may point into this string's own buffers.
  std::vector<char> bytes(text, text + n + 1);
  std::vector<uint16_t> units(n + 1);
  Encode(bytes.data(), n, units.data());
  text_ = std::move(bytes);
  units_ = std::move(units);
  hasText_ = true;
  length_ = ShortStrLength(units_.data());
  // Two-byte characters leave spare units: three bytes holding two characters need two units and
  // the terminator, not four.
  units_.resize(size_t(length_) + 1);
  RD_CATCH("RDString::SetStr")
}

void RDString::SetStr(const uint16_t* units, int32_t count) {
  RD_TRY
  if (units == nullptr)
    return;
  // A count of 0 or less gives an empty text, which still counts as set.
  const size_t n = count > 0 ? size_t(count) : 0;
  std::vector<char> bytes(2 * n + 2);
  Decode(units, n, bytes.data());
  SetStr(bytes.data());
  RD_CATCH("RDString::SetStr")
}

void RDString::Append(const char* text) {
  RD_TRY
  if (text == nullptr)
    return;
  // Without a text, text_ may be empty and the size() - 1 below would wrap round.
  if (!hasText_) {
    SetStr(text);
    return;
  }
  std::string joined(text_.data(), text_.size() - 1);
  joined += text;
  SetStr(joined.c_str());
  RD_CATCH("RDString::Append")
}

// Takes the units from start up to, but not including, end; with length 5, (3, 99) gives units 3
// and 4. The result lies in tempBuffer_, so the next call overwrites it.
const char* RDString::SubString(int32_t start, int32_t end) {
  RD_TRY
  start = std::max(start, 0);
  if (start >= length_ || start >= end)
    return nullptr;
  end = std::min(end, length_);
  const size_t count = size_t(end - start);
  tempBuffer_.assign(2 * count + 2, 0);
  Decode(units_.data() + start, count, tempBuffer_.data());
  return tempBuffer_.data();
  RD_CATCH("RDString::SubString")
}

void RDString::Insert(const char* text, int32_t pos) {
  RD_TRY
  if (text == nullptr)
    return;
  // The end position, and any position in an empty string, goes to Append, so units_ is not empty
  // below.
  if (pos < 0 || pos >= length_) {
    Append(text);
    return;
  }
  const size_t n = std::strlen(text);
  std::vector<uint16_t> inserted(n + 1);
  Encode(text, n, inserted.data());
  const int32_t k = ShortStrLength(inserted.data());
  std::vector<uint16_t> units;
  units.reserve(size_t(length_ + k) + 1);
  units.insert(units.end(), units_.begin(), units_.begin() + pos);
  units.insert(units.end(), inserted.begin(), inserted.begin() + k);
  units.insert(units.end(), units_.begin() + pos, units_.begin() + length_);
  units.push_back(0);
  units_ = std::move(units);
  length_ += k;
  TextFromUnits();
  RD_CATCH("RDString::Insert")
}

void RDString::erase(int32_t pos, int32_t count) {
  RD_TRY
  if (pos < 0 || pos >= length_ || count <= 0)
    return;
  // Clamped by what is left after pos, so pos + count cannot overflow and the terminator stays:
  // length 5, pos 3, count 10 removes two units.
  count = std::min(count, length_ - pos);
  units_.erase(units_.begin() + pos, units_.begin() + pos + count);
  length_ -= count;
  TextFromUnits();
  RD_CATCH("RDString::erase")
}

// Returns the whole tail from pos, not one character; a pos at or past the end gives an empty
// text.
RDString RDString::operator[](int32_t pos) const {
  RD_TRY
  pos = std::max(pos, 0);
  RDString tail("");
  if (pos < length_)
    tail.SetStr(units_.data() + pos, length_ - pos);
  return tail;
  RD_CATCH("RDString::operator[]")
}

// The length can shrink here: a lone lead byte placed before another unit pairs with that unit's
// first byte when encoded again.
void RDString::TextFromUnits() {
  std::vector<char> bytes(2 * size_t(length_) + 2);
  Decode(units_.data(), size_t(length_), bytes.data());
  // Encoded again from the bytes, so that both forms agree whatever units
  // were joined.
  SetStr(bytes.data());
}
