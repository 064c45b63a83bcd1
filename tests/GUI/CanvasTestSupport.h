#pragma once
// What the toolkit's tests share about a canvas without a screen: a font of
// fixed-width glyphs ("system": 6 pixels per ASCII byte, 12 per double-byte
// character, or the width a test gives a character; 12 high; nothing drawn
// by it) and the draw records of a command buffer, or of the queued
// render-target buffers, read back.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/IRDFont.h"
#include "tests/Core/Font/SilentFont.h"

// Fixed-width glyphs; nothing is drawn by the font itself.
class TestFont : public SilentFont {
public:
  static std::map<uint16_t, int32_t>& Widths() {
    static std::map<uint16_t, int32_t> widths;
    return widths;
  }
  static int32_t WidthOf(const char* text) {
    int32_t sum = 0;
    for (size_t i = 0; text != nullptr && text[i] != 0;) {
      const auto lead = static_cast<uint8_t>(text[i]);
      uint16_t code = lead;
      int32_t w = 6;
      if (lead >= 0x80 && text[i + 1] != 0) {
        code = uint16_t(lead << 8 | static_cast<uint8_t>(text[i + 1]));
        w = 12;
        i += 2;
      } else {
        ++i;
      }
      if (const auto it = Widths().find(code); it != Widths().end())
        w = it->second;
      sum += w;
    }
    return sum;
  }

  int32_t GetTextWidth(const char* text) override { return WidthOf(text); }
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
};

// A record read back from a command buffer.
struct Record {
  uint32_t op = 0;
  std::vector<uint8_t> payload;
  uint32_t Word(size_t i) const { return ReadU32(payload.data() + 4 * i); }
  int32_t Int(size_t i) const { return static_cast<int32_t>(Word(i)); }
  float Float(size_t i) const { return ReadF32(payload.data() + 4 * i); }
};

inline std::vector<Record> RecordsOf(const CommandBuffer& b) {
  std::vector<Record> out;
  CommandReader reader(b);
  uint32_t op = 0, n = 0;
  const uint8_t* p = nullptr;
  while (reader.Next(&op, &p, &n))
    out.push_back({op, std::vector<uint8_t>(p, p + n)});
  return out;
}

// Takes every queued render-target buffer off the manager (handing each
// back) and returns the records of those drawn into `target`, of all when 0.
inline std::vector<Record> TakeTargetRecords(CommandBufferManager& manager, uint32_t target = 0) {
  std::vector<Record> out;
  while (CommandBuffer* queued = manager.PopTarget()) {
    if (target == 0 || queued->target == target)
      for (Record& r : RecordsOf(*queued))
        out.push_back(std::move(r));
    manager.ReturnTarget(queued);
  }
  return out;
}
