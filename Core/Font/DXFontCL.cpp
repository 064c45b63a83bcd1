/*
 * Draws and measures text through one Gfx::TextFont, which Create makes. DrawText is the short
 * form of DrawTextEx, which works out the rectangle and hands each pass to DrawOnce. The sprite's
 * transform applies the scale when drawing, so rectangles are divided by it first, while
 * measurements are multiplied by it.
 */
#include "Core/Font/DXFontCL.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Font/FontMetric.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Platform/Render/Sprite.h"
#include "Platform/Render/TextFont.h"

namespace {

// Clearing the field first and copying at most size - 1 bytes keeps it terminated; null text
// leaves it empty.
void CopyField(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text)
    std::strncpy(field, text, size - 1);
}

} // namespace

DXFontCL::DXFontCL() = default;
DXFontCL::~DXFontCL() = default;

bool DXFontCL::Create(ICanvas* canvas, const char* name, const void* faceOrFile, uint32_t, int32_t width,
                      int32_t height, int32_t weight, void*, bool) {
  const char* face = static_cast<const char*>(faceOrFile);
  CopyField(name_, sizeof name_, name);
  CopyField(faceName_, sizeof faceName_, face);
  width_ = width;
  height_ = height;
  weight_ = weight;
  font_ =
      Gfx::TextFont::Create(measureOnly_ ? nullptr : TextureEnvironment::DeviceOf(canvas), height, width, faceName_);
  return font_ != nullptr;
}

// Works on either side of Create: before it, Create passes no device; after it, the existing font
// lets go of its device.
void DXFontCL::SetMeasureOnly(bool on) {
  measureOnly_ = on;
  if (on && font_)
    font_->SetDevice(nullptr);
}

bool DXFontCL::IsName(const char* name) {
  if (!name)
    return false;
  // Letters of the ASCII range only: bytes of two-byte characters compare
  // as they are.
  const char* a = name_;
  const char* b = name;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // Equal only if both names end together, so "Song" does not match "Song2".
  return *a == *b;
}

bool DXFontCL::PrepareText(const char* text) {
  if (font_ && text)
    font_->Preload(text);
  return true;
}

bool DXFontCL::OnLostDevice() {
  if (font_)
    font_->OnLostDevice();
  return true;
}

bool DXFontCL::OnResetDevice() {
  if (font_)
    font_->OnResetDevice();
  return true;
}

int32_t DXFontCL::GetHeight() { return FontMetric(float(height_) * scaleY_); }

// A width of 0 falls back to the height: width 0 and height 16 measure as 16 at scale 1.
int32_t DXFontCL::GetCharWidth() { return FontMetric(float(width_ != 0 ? width_ : height_) * scaleX_); }

int32_t DXFontCL::GetTextWidth(const char* text) {
  if (!text || !*text || !font_)
    return 0;
  return FontMetric(float(font_->MeasureLine(text)) * scaleX_);
}

// Neither factor may be zero, since DrawTextEx divides by both.
void DXFontCL::SetScale(float x, float y) {
  scaleX_ = x;
  scaleY_ = y;
  scaleMatrix_ = Gfx::Matrix4::Scaling(x, y, 1.0f);
}

bool DXFontCL::DrawText(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour) {
  if (!text)
    return true;
  return DrawTextEx(canvas, text, x, y, colour, nullptr, 0, int32_t(std::strlen(text)));
}

// Relies on DrawTextEx having checked font_ and cut the length to the text.
bool DXFontCL::DrawOnce(ICanvas* canvas, const char* text, int32_t length, Gfx::Rect rect, uint32_t format,
                        uint32_t colour) {
  Gfx::Sprite* sprite = TextureEnvironment::SpriteOf(canvas);
  font_->DrawText(sprite, std::string_view(text, size_t(length)), rect, format, colour);
  return true;
}

// Having nothing to draw counts as success.
bool DXFontCL::DrawTextEx(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour,
                          const CanvasRect* box, uint32_t format, int32_t length) {
  if (!text || !font_ || length <= 0)
    return true;
  // Never past the text's end, whatever length the record claims.
  length = int32_t(strnlen(text, size_t(length)));
  Gfx::Sprite* sprite = TextureEnvironment::SpriteOf(canvas);
  const bool scaled = scaleX_ != 1.0f || scaleY_ != 1.0f;
  if (scaled && sprite)
    sprite->SetTransform(scaleMatrix_);
  Gfx::Rect rect;
  if (box) {
    // At scale 2 a left edge of 100 becomes 50, which the transform puts back at 100.
    rect = {FontMetric(float(box->left) / scaleX_), FontMetric(float(box->top) / scaleY_),
            FontMetric(float(box->right) / scaleX_), FontMetric(float(box->bottom) / scaleY_)};
  } else {
    // Without a box the text gets one line's height and 1000 pixels of width from x, and the
    // caller's format is dropped for left and top alignment.
    rect = {FontMetric(float(x) / scaleX_), FontMetric(float(y) / scaleY_), FontMetric(float(x + 1000) / scaleX_),
            FontMetric(float(y + height_) / scaleY_)};
    format = 0;
  }
  if (grow_) {
    const uint32_t outline = canvas ? canvas->GetTextOutlineColour() : 0xFF000000u;
    // One screen pixel in unscaled units: at scale 0.5 the step is 2.
    const int32_t dx = FontMetric(1.0f / scaleX_), dy = FontMetric(1.0f / scaleY_);
    // Right, left, down, up, down-right, up-left, up-right, down-left.
    static constexpr int32_t kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    // The outline passes come before the text so that it lies on top of them.
    for (const auto& step : kSteps) {
      Gfx::Rect moved = rect;
      moved.left += step[0] * dx;
      moved.top += step[1] * dy;
      DrawOnce(canvas, text, length, moved, format, outline);
    }
  }
  DrawOnce(canvas, text, length, rect, format, colour);
  // The sprite is shared with other drawing, which would otherwise inherit this font's scale.
  if (scaled && sprite)
    sprite->SetTransform(identity_);
  return true;
}
