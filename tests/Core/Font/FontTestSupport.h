#pragma once
// Shared pieces of the font tests: a glyph-cache font with made-up glyphs
// of fixed widths, and the system's font files.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Font/RDFontCL.h"
#include "Platform/Fonts/FontFaces.h"
#include "Platform/Os/SystemPath.h"
#include "tests/TestFiles.h"

// Every character is a cell `advance` pixels wide (or its own width from
// `widths`), placed the way the FreeType font places its glyphs.
class BoxFont : public RDFontCL {
public:
  BoxFont(int32_t height, int32_t advance) : RDFontCL(nullptr), advance_(advance) {
    height_ = height;
    width_ = advance;
    name_ = "box";
  }
  bool Create(ICanvas*, const char*, const void*, uint32_t, int32_t, int32_t, int32_t, void*, bool) override {
    return true;
  }
  bool MakeGlyph(uint16_t code) override {
    if (IsMade(code))
      return !IsFailed(code);
    if (!Page(0) && currentPage_ == 0)
      CreatePage(0);
    const auto it = widths.find(code);
    const int32_t w = it != widths.end() ? it->second : advance_;
    GlyphEntry e;
    if (!ReserveEntry(w, e))
      return false;
    e.advance = uint8_t(w);
    e.cellHeight = uint8_t(height_);
    cursorX_ += w;
    SetGlyph(code, e);
    ++made;
    return true;
  }
  bool MakeOutlinedGlyph(uint16_t) override { return true; }
  void SetSpacing(int32_t pixels) override { spacing_ = pixels; }

  std::map<uint16_t, int32_t> widths;
  int made = 0;

private:
  int32_t advance_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& programPath) {
  return TestFiles::ReadBytes(Os::ToSystemPath(programPath));
}

// The font file of the first face that draws `faceName` on this system.
inline std::string SystemFaceFile(const char* faceName) {
  const auto chain = Gfx::FindFaceChain(faceName);
  return chain.empty() ? std::string() : chain.front().path;
}
