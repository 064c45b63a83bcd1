#pragma once
// A text font with the rules of D3DX fonts, drawn from FreeType glyphs
// through a sprite: the face is found by name (FontFaces.h), glyphs are
// rasterised once into 256 x 256 A8R8G8B8 pages (white, coverage in alpha)
// and drawn as sprite images, so the sprite's colour and transform apply.
//
// DrawText places text in a rectangle by the DT_ format flags the game
// passes: horizontal alignment, vertical alignment, single line or lines at
// line feeds, word breaking, clipping to the rectangle and measuring only
// (kDtCalcRect). A character wider than the rectangle gets a line of its
// own; layout always moves on.
//
// Text is the program's own (GB2312); a font is used by one thread at a
// time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Texture.h"

namespace Gfx {

class Device;
class FreeTypeFace;
class Sprite;

constexpr uint32_t kDtTop = 0x0;
constexpr uint32_t kDtLeft = 0x0;
constexpr uint32_t kDtCenter = 0x1;
constexpr uint32_t kDtRight = 0x2;
constexpr uint32_t kDtVCenter = 0x4;
constexpr uint32_t kDtBottom = 0x8;
constexpr uint32_t kDtWordBreak = 0x10;
constexpr uint32_t kDtSingleLine = 0x20;
constexpr uint32_t kDtExpandTabs = 0x40;
constexpr uint32_t kDtNoClip = 0x100;
constexpr uint32_t kDtCalcRect = 0x400;

class TextFont {
public:
  // `height`: cell height in pixels (a negative value is taken as its
  // size, 0 is the default of 12); `width`: average character width, 0 for
  // the face's own shape.
  // `faceName` is looked up as FindFaceChain does. Null when no face can
  // be read. Pages are made on `device` when text is drawn (any thread may
  // measure; a null device measures only).
  static std::unique_ptr<TextFont> Create(Device* device, int32_t height, int32_t width, std::string_view faceName);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  int32_t LineHeight() const noexcept { return lineHeight_; }
  // Width in pixels of `text` as one line (line feeds are not special).
  int32_t MeasureLine(std::string_view text);
  // Rasterises the glyphs of `text` now.
  void Preload(std::string_view text);
  // Draws (or with kDtCalcRect measures: `rect` then gets the extent) and
  // returns the height of the text. Begins and ends the sprite itself when
  // it is not begun. Nothing is drawn without a sprite or device.
  int32_t DrawText(Sprite* sprite, std::string_view text, Rect& rect, uint32_t format, uint32_t colour);
  void SetDevice(Device* device) noexcept { device_ = device; }

  // Pages are managed: nothing to give up or remake around a reset.
  void OnLostDevice() {}
  void OnResetDevice() {}

  size_t PageCount() const noexcept { return pages_.size(); }
  // The file of the first face (program path), for diagnostics and tests.
  const std::string& FacePath() const noexcept;

private:
  struct Face;
  struct Glyph {
    int32_t advance = 0;
    int32_t left = 0; // bitmap origin from the pen, y down from the baseline
    int32_t top = 0;
    int32_t width = 0;
    int32_t rows = 0;
    int32_t page = -1; // -1: not on a page yet
    Rect source;
  };
  struct Line {
    size_t begin = 0;
    size_t end = 0;
    int32_t width = 0;
  };
  TextFont() = default;
  const FreeTypeFace& FaceFor(char32_t code) const;
  Glyph& Metrics(char32_t code);
  const Glyph& Placed(char32_t code);
  int32_t Advance(char32_t code, int32_t penX);
  void Layout(const std::u32string& text, uint32_t format, int32_t width, std::vector<Line>& lines);

  Device* device_ = nullptr;
  std::vector<std::unique_ptr<Face>> faces_;
  int32_t lineHeight_ = 0;
  int32_t ascender_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  // The ASCII glyphs of glyphs_ (its nodes stay where they are), met in
  // nearly every text.
  Glyph* ascii_[128] = {};
  std::vector<TexturePtr> pages_;
  int32_t cursorX_ = 0;
  int32_t cursorY_ = 0;
  int32_t rowHeight_ = 0;
};

} // namespace Gfx
