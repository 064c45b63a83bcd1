/*
 * Measures and draws text from glyph cells that a derived font renders on first use. Both jobs
 * walk the text code by code, call EnsureGlyph and only then read the glyph table, so a new
 * glyph's advance is known in time. ReserveEntry finds the place for a new cell and opens further
 * pages through CreatePage; DrawCodes later turns table entries into sprite calls. The table holds
 * unscaled sizes: measured widths are multiplied by the scale, drawing positions divided by it.
 */
#include "Core/Font/RDFontCL.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Font/FontMetric.h"
#include "Core/Font/GlyphPage.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Platform/Render/Sprite.h"

namespace {
constexpr uint32_t kFormatA4R4G4B4 = 26;
constexpr uint32_t kPoolManaged = 1;

} // namespace

RDFontCL::RDFontCL(ICanvas* canvas) : canvas_(canvas) {}

RDFontCL::~RDFontCL() = default;

void RDFontCL::SetCursor(int32_t page, int32_t x, int32_t y) noexcept {
  currentPage_ = page;
  cursorX_ = x;
  cursorY_ = y;
}

RDSmartPtr<ITexture> RDFontCL::Page(int32_t index) const {
  return index >= 0 && index < kPageCount ? pages_[index] : RDSmartPtr<ITexture>();
}

// Also clears an earlier failure mark, since DrawGlyph skips a code as long as that is set.
void RDFontCL::SetGlyph(uint16_t code, const GlyphEntry& entry) noexcept {
  glyphs_[code] = entry;
  made_[code] = true;
  failed_[code] = false;
}

void RDFontCL::MarkFailed(uint16_t code) noexcept {
  glyphs_[code] = GlyphEntry{};
  made_[code] = true;
  failed_[code] = true;
}

void RDFontCL::StorePage(int32_t index, RDSmartPtr<ITexture> page) {
  if (index < 0 || index >= kPageCount)
    return;
  // Read before the move below, after which `page` may no longer hold the texture.
  pageTextures_[index] = page ? page->GetD3DTexture() : Gfx::TexturePtr();
  pages_[index] = std::move(page);
}

Gfx::Sprite* RDFontCL::SpriteFor(ICanvas* canvas) {
  // The text functions set spriteCanvas_ to null before drawing, which forces one lookup for the
  // first glyph; the others reuse the result.
  if (canvas != spriteCanvas_ || !sprite_) {
    spriteCanvas_ = canvas;
    sprite_ = TextureEnvironment::SpriteOf(canvas);
  }
  return sprite_;
}

// Comparing a std::string with a null pointer is undefined, hence the test first.
bool RDFontCL::IsName(const char* name) { return name && name_ == name; }

int32_t RDFontCL::DecodeChar(const uint8_t* bytes) {
  // The bytes 0xB0 0xA1 give 176 * 256 + 161 = 45217, which is 0xB0A1.
  return bytes[0] >= 0x80 ? int32_t(bytes[0]) * 256 + bytes[1] : int32_t(bytes[0]);
}

int32_t RDFontCL::NextChar(const char* text, int32_t i, int32_t length, uint16_t* code) {
  const auto* p = reinterpret_cast<const uint8_t*>(text) + i;
  if (i >= length || p[0] == 0)
    return 0;
  if (p[0] >= 0x80) {
    // Half a character is not drawn: its trail byte lies past the text.
    if (i + 1 >= length || p[1] == 0)
      return 0;
    *code = uint16_t(DecodeChar(p));
    return 2;
  }
  *code = p[0];
  return 1;
}

bool RDFontCL::PrepareText(const char* text) {
  if (!text)
    return false;
  const int32_t n = int32_t(std::strlen(text));
  uint16_t code = 0;
  // Results of single glyphs are ignored: true only says that there was a text.
  for (int32_t i = 0, step = 0; (step = NextChar(text, i, n, &code)) > 0; i += step)
    EnsureGlyph(code);
  return true;
}

bool RDFontCL::DrawText(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour) {
  return DrawTextEx(canvas, text, x, y, colour, nullptr, 0, text ? int32_t(std::strlen(text)) : 0);
}

bool RDFontCL::DrawTextEx(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour,
                          const CanvasRect* box, uint32_t format, int32_t length) {
  // `format` arrives as `align`, so Center acts on the value 1 only.
  return DrawTextImpl(canvas, text, x, y, colour, box, format, length);
}

bool RDFontCL::DrawTextW(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                         int32_t length) {
  return DrawTextWEx(canvas, units, x, y, colour, nullptr, 0, length);
}

bool RDFontCL::DrawTextWEx(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                           const CanvasRect* box, uint32_t format, int32_t length) {
  return DrawTextWImpl(canvas, units, x, y, colour, box, format, length);
}

int32_t RDFontCL::GetHeight() { return FontMetric(float(height_) * scaleY_); }

int32_t RDFontCL::GetCharWidth() { return FontMetric(float(width_ > 0 ? width_ : height_) * scaleX_); }

void RDFontCL::SetScale(float x, float y) {
  scaleX_ = x;
  scaleY_ = y;
}

int32_t RDFontCL::GetAdvance(uint16_t code) { return glyphs_[code].advance; }

int32_t RDFontCL::GetTextWidth(const char* text) {
  if (!text)
    return 0;
  const int32_t n = int32_t(std::strlen(text));
  int32_t sum = 0;
  uint16_t code = 0;
  for (int32_t i = 0, step = 0; (step = NextChar(text, i, n, &code)) > 0; i += step) {
    EnsureGlyph(code);
    sum += GetAdvance(code) + spacing_;
  }
  // Truncated once, on the sum: two advances of 7 at scale 1.5 give 21, while truncating each
  // would give 20. The spacing after the last character counts too.
  return FontMetric(float(sum) * scaleX_);
}

int32_t RDFontCL::GetTextWidthW(const uint16_t* units) {
  if (!units)
    return 0;
  int32_t sum = 0;
  for (const uint16_t* u = units; *u; ++u) {
    EnsureGlyph(*u);
    sum += GetAdvance(*u) + spacing_;
  }
  return FontMetric(float(sum) * scaleX_);
}

// Shifts x rather than setting it, in scaled pixels, because DrawCodes divides by the scale only
// afterwards. A text of 120 in a box of 100 moves x by -10.
void RDFontCL::Center(const char* text, int32_t& x, int32_t&, const CanvasRect* box, uint32_t align) {
  if (box && align == 1)
    x += (box->right - box->left - GetTextWidth(text)) / 2;
}

void RDFontCL::CenterW(const uint16_t* units, int32_t& x, int32_t&, const CanvasRect* box, uint32_t align) {
  if (box && align == 1)
    x += (box->right - box->left - GetTextWidthW(units)) / 2;
}

// Only brings the cursor to where the cell fits; moving it past the cell is left to whoever places
// the glyph. Page 0 is not made here, as only a step to a further page calls CreatePage, so it
// must exist before glyphs are placed on it.
void RDFontCL::ReserveCell(int32_t width) {
  if (!hasRoom_) {
    // The last attempt found no page; try once more before placing.
    if (currentPage_ + 1 < kPageCount && CreatePage(currentPage_ + 1)) {
      ++currentPage_;
      cursorX_ = cursorY_ = 0;
      hasRoom_ = true;
    }
    return;
  }
  // A cursor at the page's right edge wraps too, so a cell never starts
  // outside the page.
  if (cursorX_ + width > kPageSize || cursorX_ >= kPageSize) {
    cursorY_ += height_ + 4;
    cursorX_ = 0;
    // With a height of 16, rows start 20 apart and a page is full once cursorY_ + 38 exceeds 256:
    // row 200 is still used, 220 opens a new page.
    if (cursorY_ + 2 * (height_ + 3) > kPageSize) {
      ++currentPage_;
      cursorY_ = 0;
      if (currentPage_ >= kPageCount || !CreatePage(currentPage_)) {
        // Stepping back keeps currentPage_ on an existing page and lets the next call retry the
        // same new one. The cursor now points at the top of the full page, so hasRoom_ alone
        // prevents placing glyphs over it.
        --currentPage_;
        hasRoom_ = false;
      }
    }
  }
}

bool RDFontCL::ReserveEntry(int32_t width, GlyphEntry& entry) {
  ReserveCell(width);
  if (!HasRoom())
    return false;
  // Page numbers and cell corners run from 0 to 255, so a byte each is enough.
  entry.page = uint8_t(currentPage_);
  entry.x = uint8_t(cursorX_);
  entry.y = uint8_t(cursorY_);
  return true;
}

// A page that already exists counts as success and keeps its glyphs.
bool RDFontCL::CreatePage(int32_t index) {
  if (index < 0 || index >= kPageCount)
    return false;
  if (pages_[index])
    return true;
  RDSmartPtr<ITexture> page = MakeGlyphPage(canvas_, false);
  if (!page || !page->CreateTextureM(kPageSize, kPageSize, 1, 0, kFormatA4R4G4B4, kPoolManaged, false))
    return false;
  StorePage(index, page);
  void* bits = nullptr;
  int32_t pitch = 0;
  if (!page->Lock(0, 0, kPageSize, kPageSize, &bits, 0, &pitch)) {
    // Taken out again, or the next call would find the uncleared page and report it as ready.
    StorePage(index, nullptr);
    return false;
  }
  // Cleared row by row because the pitch may be larger than the 512 bytes of a row's pixels. Zero
  // is fully transparent in this format, so the gaps between cells draw nothing.
  for (int32_t row = 0; row < kPageSize; ++row)
    std::memset(static_cast<uint8_t*>(bits) + size_t(row) * size_t(pitch), 0, size_t(kPageSize) * 2);
  page->Unlock();
  return true;
}

int32_t RDFontCL::DrawGlyph(ICanvas* canvas, uint16_t code, int32_t x, int32_t y, uint32_t colour,
                            const CanvasRect* clip, int32_t) {
  const GlyphEntry& e = glyphs_[code];
  if (!made_[code] || failed_[code])
    return e.advance;
  const Gfx::TexturePtr& texture = pageTextures_[e.page];
  Gfx::Sprite* sprite = SpriteFor(canvas);
  if (!texture || !sprite)
    return e.advance;
  // Takes one column more than the advance: a cell at x 10 with advance 8 gets right = 19. With a
  // clip, its `right` replaces the advance.
  Gfx::Rect source{e.x, e.y, e.x + (clip ? clip->right : e.advance) + 1, e.y + e.cellHeight};
  // The source never reaches past its page.
  source.right = std::min(source.right, kPageSize);
  source.bottom = std::min(source.bottom, kPageSize);
  if (source.right <= source.left || source.bottom <= source.top)
    return e.advance;
  const Gfx::Vec3 position{float(x), float(y), 0.0f};
  sprite->Draw(texture, &source, nullptr, &position, colour);
  return e.advance;
}

// The loop both text forms share: `next` yields the codes one by one (false
// at the end). Each glyph is drawn after the last; with a box, the glyph
// that reaches its right edge is cut there and ends the text.
template <class NextCode>
void RDFontCL::DrawCodes(ICanvas* canvas, int32_t x, int32_t y, uint32_t colour, const CanvasRect* box, NextCode next) {
  // Converts to font space, where glyphs have their unscaled size: at scale 2, x = 100 becomes 50.
  // Neither scale may be 0 here.
  int32_t fx = FontMetric(float(x) / scaleX_);
  const int32_t fy = FontMetric(float(y) / scaleY_);
  const bool limited = box != nullptr;
  // The width is converted and counted from the start of the text: a box 80 wide at scale 2 with
  // fx = 50 gives 40 + 50 = 90.
  const int32_t limit = limited ? FontMetric(float(box->right - box->left) / scaleX_ + float(fx)) : 0;
  uint16_t code = 0;
  while (next(code)) {
    EnsureGlyph(code);
    const int32_t advance = GetAdvance(code);
    // Touching the limit already counts: with limit 90, a glyph at 82 with advance 8 is drawn with
    // a cut of 8 and ends the text.
    if (limited && limit > 0 && fx + advance >= limit) {
      if (limit - fx > 0) {
        const CanvasRect cut{box->top, 0, box->bottom, limit - fx};
        DrawGlyph(canvas, code, fx, fy, colour, &cut, 0);
      }
      break;
    }
    DrawGlyph(canvas, code, fx, fy, colour, nullptr, 0);
    fx += advance + spacing_;
  }
}

bool RDFontCL::DrawTextImpl(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour,
                            const CanvasRect* box, uint32_t align, int32_t length) {
  // A null text counts as drawn, whereas PrepareText answers false for it.
  if (!text)
    return true;
  spriteCanvas_ = nullptr; // looked up again for this text
  Center(text, x, y, box, align);
  int32_t i = 0;
  DrawCodes(canvas, x, y, colour, box, [&](uint16_t& code) {
    const int32_t step = NextChar(text, i, length, &code);
    i += step;
    return step > 0;
  });
  return true;
}

bool RDFontCL::DrawTextWImpl(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                             const CanvasRect* box, uint32_t align, int32_t length) {
  if (!units)
    return true;
  spriteCanvas_ = nullptr;
  CenterW(units, x, y, box, align);
  int32_t i = 0;
  DrawCodes(canvas, x, y, colour, box, [&](uint16_t& code) {
    // `length` counts 16-bit units here, not bytes, and a zero unit ends the text earlier.
    if (i >= length || units[i] == 0)
      return false;
    code = units[i++];
    return true;
  });
  return true;
}
