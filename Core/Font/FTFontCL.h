#pragma once
// The FreeType font: a TrueType or OpenType file held in memory, rasterised
// into the glyph pages of RDFontCL. With outline mode on at creation it
// pairs itself with a companion font whose glyphs are dilated by one pixel
// and drawn first, under the text.
//
// Two copies of a font exist: the game thread's copy measures only (its
// pages are proxies and no pixel is written), the draw thread's renders.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Font/RDFontCL.h"

namespace Gfx {
class FreeTypeFace;
struct GlyphBitmap;
} // namespace Gfx

class FTFontCL : public RDFontCL {
public:
  using FileData = std::shared_ptr<const std::vector<uint8_t>>;

  FTFontCL(ICanvas* canvas, bool outlineMode, bool metricsOnly);
  ~FTFontCL() override;

  bool Create(ICanvas* canvas, const char* name, const void* fileBytes, uint32_t byteCount, int32_t width,
              int32_t height, int32_t weight, void* window, bool mono) override;
  void SetSpacing(int32_t pixels) override;
  bool DrawTextImpl(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour, const CanvasRect* box,
                    uint32_t align, int32_t length) override;
  bool DrawTextWImpl(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                     const CanvasRect* box, uint32_t align, int32_t length) override;
  bool CreatePage(int32_t index) override;
  bool MakeGlyph(uint16_t code) override;
  bool MakeOutlinedGlyph(uint16_t) override { return true; }
  virtual void SetOutlineMode(bool on) { outlineMode_ = on; }
  virtual bool GetOutlineMode() { return outlineMode_; }

  // Keeps the font file's bytes alive for as long as this font (and its
  // companion) reads them; call before Create.
  void HoldFileData(FileData data) { fileData_ = std::move(data); }
  FTFontCL* Companion() const noexcept { return companion_.get(); }
  bool IsMetricsOnly() const noexcept { return metricsOnly_; }
  bool IsMono() const noexcept { return mono_; }

private:
  void CopyBitmap(const GlyphEntry& entry, int32_t cellWidth, const Gfx::GlyphBitmap& bitmap);

  FileData fileData_;
  std::unique_ptr<Gfx::FreeTypeFace> face_;
  std::unique_ptr<FTFontCL> companion_;
  bool outlineMode_ = false;
  bool mono_ = true;
  bool metricsOnly_ = false;
};
