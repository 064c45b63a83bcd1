#include "Core/Font/FTFontCL.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Font/GlyphPage.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Render/FreeTypeFace.h"
#include "Platform/Render/Sprite.h"

namespace {
// An opaque outline colour takes the text's alpha, so fading text fades its
// outline too.
uint32_t OutlineColour(ICanvas* canvas, uint32_t colour) {
  uint32_t outline = canvas->GetTextOutlineColour();
  if ((outline >> 24) == 0xFF)
    outline = (colour & 0xFF000000u) | (outline & 0x00FFFFFFu);
  return outline;
}

// The outline lies under the text: what it queued is drawn first (an
// order mark of the sprite, so the text still batches).
void FlushUnder(ICanvas* canvas) {
  if (Gfx::Sprite* sprite = TextureEnvironment::SpriteOf(canvas))
    sprite->Barrier();
}
} // namespace

FTFontCL::FTFontCL(ICanvas* canvas, bool outlineMode, bool metricsOnly)
    : RDFontCL(canvas), outlineMode_(outlineMode), metricsOnly_(metricsOnly) {}

FTFontCL::~FTFontCL() {
  face_.reset();
  companion_.reset();
}

bool FTFontCL::Create(ICanvas* canvas, const char* name, const void* fileBytes, uint32_t byteCount, int32_t width,
                      int32_t height, int32_t weight, void* window, bool mono) {
  mono_ = mono;
  if (canvas)
    canvas_ = canvas;
  if (outlineMode_) {
    companion_.reset();
    // The companion copies this font's side: a measuring copy's companion
    // measures only too, so the game thread never writes pixels.
    companion_ = std::make_unique<FTFontCL>(canvas_, false, metricsOnly_);
    companion_->HoldFileData(fileData_);
    companion_->Create(canvas_, name, fileBytes, byteCount, width, height, 1, window, mono);
    companion_->SetOutlineMode(true);
    outlineMode_ = false;
  }
  name_ = name ? name : "";
  width_ = std::max(width, height / 2);
  height_ = height;
  weight_ = 1;
  face_ = Gfx::FreeTypeFace::FromMemory(fileBytes, byteCount, 0);
  if (!face_)
    return false;
  // Sizes FreeType refuses leave the face at its default size.
  face_->SetPixelSizes(uint32_t(std::max(width, 0)), uint32_t(std::max(height, 0)));
  return true;
}

void FTFontCL::SetSpacing(int32_t pixels) {
  spacing_ = pixels;
  if (companion_)
    companion_->SetSpacing(pixels);
}

bool FTFontCL::CreatePage(int32_t index) {
  if (!metricsOnly_)
    return RDFontCL::CreatePage(index);
  if (index < 0 || index >= kPageCount)
    return false;
  if (pages_[index])
    return true;
  RDSmartPtr<ITexture> proxy = MakeGlyphPage(canvas_, true);
  if (!proxy)
    return false;
  StorePage(index, proxy);
  return true;
}

bool FTFontCL::MakeGlyph(uint16_t code) {
  if (IsMade(code))
    return !IsFailed(code);
  if (!face_) {
    MarkFailed(code);
    return false;
  }
  if (!pages_[0] && currentPage_ == 0)
    CreatePage(0);
  if (code == 32) {
    GlyphEntry e;
    if (!ReserveEntry(width_, e))
      return false;
    e.advance = uint8_t(std::clamp(width_ / 2, 0, 255));
    e.cellHeight = uint8_t(height_);
    cursorX_ += width_;
    SetGlyph(code, e);
    return true;
  }
  char bytes[3] = {0, 0, 0};
  if (code < 0x80) {
    bytes[0] = char(code);
  } else {
    bytes[0] = char(code >> 8);
    bytes[1] = char(code & 0xFF);
  }
  const std::u16string unit = Os::Utf16FromGbk(bytes);
  Gfx::GlyphBitmap bm;
  if (unit.empty() || !face_->RenderGlyph(unit[0], mono_, bm)) {
    MarkFailed(code);
    return false;
  }
  const int32_t w = bm.width;
  cursorX_ += 1; // a one-pixel gap
  // A glyph wider than a page is cut to the page: its cell starts a row of
  // its own and ends at the page's edge.
  const int32_t reserve = std::min(w > bm.xMax ? w : bm.xMax + 2, int32_t(kPageSize));
  GlyphEntry e;
  if (!ReserveEntry(reserve, e))
    return false;
  e.cellHeight = uint8_t((height_ + bm.rows - bm.yMax + 2) % 256);
  const int32_t cellWidth = std::min(std::max(w, bm.xMax) + 2, kPageSize - cursorX_);
  cursorX_ += cellWidth;
  if (!pages_[e.page]) {
    MarkFailed(code);
    return false;
  }
  if (!metricsOnly_)
    CopyBitmap(e, cellWidth, bm);
  e.advance = uint8_t(std::clamp(cellWidth - 1, 1, 255));
  SetGlyph(code, e);
  return true;
}

void FTFontCL::CopyBitmap(const GlyphEntry& e, int32_t cellWidth, const Gfx::GlyphBitmap& bm) {
  const RDSmartPtr<ITexture>& page = pages_[e.page];
  // The cell as it lies on the page; a cell reaching past the page is cut.
  const int32_t cellW = std::min(cellWidth, kPageSize - int32_t(e.x));
  const int32_t cellH = std::min(int32_t(e.cellHeight), kPageSize - int32_t(e.y));
  if (cellW <= 0 || cellH <= 0)
    return;
  // Glyphs of this page may wait in the sprite's closed segments: they are
  // drawn from the page as it is now.
  if (Gfx::Sprite* sprite = TextureEnvironment::SpriteOf(canvas_))
    sprite->FlushClosed();
  void* bits = nullptr;
  int32_t pitch = 0;
  if (!page->Lock(e.y, e.x, e.y + cellH, e.x + cellW, &bits, 0, &pitch))
    return;
  auto at = [&](int32_t row, int32_t col) -> uint16_t& {
    return *reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(bits) + size_t(row) * size_t(pitch) + size_t(col) * 2);
  };
  for (int32_t row = 0; row < cellH; ++row)
    std::memset(static_cast<uint8_t*>(bits) + size_t(row) * size_t(pitch), 0, size_t(cellW) * 2);
  auto inside = [&](int32_t row, int32_t col) { return row >= 0 && col >= 0 && row < cellH && col < cellW; };
  const int32_t rowBase = height_ - bm.yMax + 1;
  const int32_t colBase = bm.xMin + 1;
  for (int32_t i = 0; i < bm.rows; ++i) {
    for (int32_t j = 0; j < bm.width; ++j) {
      const int32_t row = rowBase + i, col = colBase + j;
      if (bm.mono) {
        const bool set = bm.Set(i, j);
        if (!outlineMode_) {
          if (inside(row, col))
            at(row, col) = set ? 0xFFFF : 0x0000;
        } else if (set) {
          for (int32_t dr = -1; dr <= 1; ++dr)
            for (int32_t dc = -1; dc <= 1; ++dc)
              if (inside(row + dr, col + dc))
                at(row + dr, col + dc) = 0xFFFF;
        }
      } else {
        const uint32_t g = bm.Grey(i, j);
        if (g == 0)
          continue;
        if (!outlineMode_) {
          if (inside(row, col))
            at(row, col) = uint16_t((g << 8) | 0x0FFF);
        } else {
          for (int32_t dr = -1; dr <= 1; ++dr)
            for (int32_t dc = -1; dc <= 1; ++dc)
              if (inside(row + dr, col + dc) && uint32_t(at(row + dr, col + dc) >> 12) < g / 16)
                at(row + dr, col + dc) = 0xFFFF;
        }
      }
    }
  }
  page->Unlock();
}

bool FTFontCL::DrawTextImpl(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour,
                            const CanvasRect* box, uint32_t align, int32_t length) {
  if (companion_ && grow_ && canvas) {
    companion_->DrawTextImpl(canvas, text, x, y - 2, OutlineColour(canvas, colour), box, align, length);
    FlushUnder(canvas);
  }
  return RDFontCL::DrawTextImpl(canvas, text, x, outlineMode_ ? y : y - 2, colour, box, align, length);
}

bool FTFontCL::DrawTextWImpl(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                             const CanvasRect* box, uint32_t align, int32_t length) {
  if (companion_ && grow_ && canvas) {
    companion_->DrawTextWImpl(canvas, units, x, y - 2, OutlineColour(canvas, colour), box, align, length);
    FlushUnder(canvas);
  }
  return RDFontCL::DrawTextWImpl(canvas, units, x, outlineMode_ ? y : y - 2, colour, box, align, length);
}
