#pragma once
// Base of the fonts whose glyphs the program renders itself. Every glyph
// made is kept in 256 x 256 A4R4G4B4 page textures, packed row by row, and
// text is drawn glyph by glyph through the canvas's sprite, so consecutive
// characters batch. The concrete font supplies the glyph images (MakeGlyph).
//
// Character codes: a byte below 0x80 is its own code, a two-byte GB2312
// character is first byte * 256 + second byte. The glyph table has an entry
// for every 16-bit code. Glyphs are made on first use and never evicted.
#include <bitset>
#include <cstdint>
#include <string>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Canvas/ITexture.h"
#include "Platform/Render/Texture.h"

class ICanvas;
namespace Gfx {
class Sprite;
}

class RDFontCL : public IRDFont {
public:
  static constexpr int32_t kPageSize = 256;
  static constexpr int32_t kPageCount = 256;

  // One glyph: where its cell lies and how far it advances.
  struct GlyphEntry {
    uint8_t page = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t advance = 0; // 0 until made
    uint8_t cellHeight = 0;
  };

  explicit RDFontCL(ICanvas* canvas);
  ~RDFontCL() override;

  bool IsName(const char* name) override;
  bool EnsureGlyph(uint16_t code) override { return MakeGlyph(code); }
  bool PrepareText(const char* text) override;
  bool DrawText(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour) override;
  bool DrawTextEx(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour, const CanvasRect* box,
                  uint32_t format, int32_t length) override;
  bool DrawTextW(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                 int32_t length) override;
  bool DrawTextWEx(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour, const CanvasRect* box,
                   uint32_t format, int32_t length) override;
  // The pages are managed textures: a reset keeps them.
  bool OnLostDevice() override { return true; }
  bool OnResetDevice() override { return true; }
  int32_t GetHeight() override;
  int32_t GetCharWidth() override;
  int32_t GetWeight() override { return weight_; }
  int32_t GetTextWidth(const char* text) override;
  int32_t GetTextWidthW(const uint16_t* units) override;
  void SetScale(float x, float y) override;
  float GetScaleX() override { return scaleX_; }
  float GetScaleY() override { return scaleY_; }
  std::string GetName() override { return name_; }
  void SetGrow(bool on) override { grow_ = on; }
  bool GetGrow() override { return grow_; }
  void SetSpacing(int32_t) override {}

  // align 1 centres the text horizontally in the box.
  virtual bool DrawTextImpl(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour,
                            const CanvasRect* box, uint32_t align, int32_t length);
  virtual bool DrawTextWImpl(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                             const CanvasRect* box, uint32_t align, int32_t length);
  // Draws one glyph at (x, y) (font space); with a clip only clip->right
  // pixels of it. Returns its advance.
  virtual int32_t DrawGlyph(ICanvas* canvas, uint16_t code, int32_t x, int32_t y, uint32_t colour,
                            const CanvasRect* clip, int32_t unused);
  virtual bool ReservedC() { return true; }
  virtual bool CreatePage(int32_t index);
  virtual int32_t GetAdvance(uint16_t code);
  virtual bool MakeGlyph(uint16_t code) = 0;
  virtual bool MakeOutlinedGlyph(uint16_t code) = 0;
  virtual int32_t DecodeChar(const uint8_t* bytes);
  // Makes room on the current row (or a new row, or a new page) for a cell
  // of `width` pixels; the caller then places the glyph at the cursor.
  virtual void ReserveCell(int32_t width);
  virtual void CenterW(const uint16_t* units, int32_t& x, int32_t& y, const CanvasRect* box, uint32_t align);
  virtual void Center(const char* text, int32_t& x, int32_t& y, const CanvasRect* box, uint32_t align);

  // Read access for measuring and tests.
  const GlyphEntry& Glyph(uint16_t code) const noexcept { return glyphs_[code]; }
  bool IsMade(uint16_t code) const noexcept { return made_[code]; }
  int32_t CurrentPage() const noexcept { return currentPage_; }
  int32_t CursorX() const noexcept { return cursorX_; }
  int32_t CursorY() const noexcept { return cursorY_; }
  void SetCursor(int32_t page, int32_t x, int32_t y) noexcept;
  RDSmartPtr<ITexture> Page(int32_t index) const;
  int32_t GetSpacing() const noexcept { return spacing_; }

protected:
  // Records a made glyph; `failed` marks a code that has no glyph and is
  // neither made again nor drawn (it measures 0).
  void SetGlyph(uint16_t code, const GlyphEntry& entry) noexcept;
  void MarkFailed(uint16_t code) noexcept;
  bool IsFailed(uint16_t code) const noexcept { return failed_[code]; }
  // The character at text[i] within `length` bytes: code and byte count
  // (0 at the end, at a 0 byte, or at a lead byte whose trail is missing).
  int32_t NextChar(const char* text, int32_t i, int32_t length, uint16_t* code);
  bool HasRoom() const noexcept { return hasRoom_; }
  // ReserveCell, then, when there is room, starts `entry` at the cursor on
  // the current page; false when there is none (the glyph is tried again on
  // its next use).
  bool ReserveEntry(int32_t width, GlyphEntry& entry);
  // Stores a made page (null clears it); drawing keeps its device texture
  // at hand.
  void StorePage(int32_t index, RDSmartPtr<ITexture> page);

  std::string name_;
  RDSmartPtr<ITexture> pages_[kPageCount];
  GlyphEntry glyphs_[65536];
  int32_t currentPage_ = 0;
  int32_t cursorX_ = 0;
  int32_t cursorY_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t weight_ = 0;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  ICanvas* canvas_ = nullptr;
  bool grow_ = false;
  int32_t spacing_ = 0;

private:
  std::bitset<65536> made_;
  std::bitset<65536> failed_;
  // False after the last page could not be made: no glyph is placed until
  // a new page can be made (the full page is never written over).
  bool hasRoom_ = true;
  // The pages' device textures, and the sprite of the canvas drawn on, found
  // once per text rather than once per glyph.
  Gfx::TexturePtr pageTextures_[kPageCount];
  ICanvas* spriteCanvas_ = nullptr;
  Gfx::Sprite* sprite_ = nullptr;
  Gfx::Sprite* SpriteFor(ICanvas* canvas);
  template <class NextCode>
  void DrawCodes(ICanvas* canvas, int32_t x, int32_t y, uint32_t colour, const CanvasRect* box, NextCode next);
};
