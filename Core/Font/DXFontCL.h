#pragma once
// The face font: a system face found by name, drawn and measured with the
// rectangle and format rules of Direct3D text (DT_ flags), with an optional
// eight-fold outline in the canvas's text outline colour. Both threads may
// hold one of the same name; each copy is used by one thread.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Canvas/IRDFont.h"
#include "Platform/Render/RenderTypes.h"

namespace Gfx {
class TextFont;
}

class DXFontCL : public IRDFont {
public:
  DXFontCL();
  ~DXFontCL() override;

  // `faceOrFile` is the face name (GB2312); byte count, weight, window and
  // mono are not used.
  bool Create(ICanvas* canvas, const char* name, const void* faceOrFile, uint32_t byteCount, int32_t width,
              int32_t height, int32_t weight, void* window, bool mono) override;
  // Without regard to letter case.
  bool IsName(const char* name) override;
  bool EnsureGlyph(uint16_t) override { return true; }
  bool PrepareText(const char* text) override;
  bool DrawText(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour) override;
  bool DrawTextEx(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour, const CanvasRect* box,
                  uint32_t format, int32_t length) override;
  // This font draws no units.
  bool DrawTextW(ICanvas*, const uint16_t*, int32_t, int32_t, uint32_t, int32_t) override { return false; }
  bool DrawTextWEx(ICanvas*, const uint16_t*, int32_t, int32_t, uint32_t, const CanvasRect*, uint32_t,
                   int32_t) override {
    return false;
  }
  bool OnLostDevice() override;
  bool OnResetDevice() override;
  int32_t GetHeight() override;
  int32_t GetCharWidth() override;
  int32_t GetWeight() override { return weight_; }
  int32_t GetTextWidth(const char* text) override;
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
  void SetScale(float x, float y) override;
  float GetScaleX() override { return scaleX_; }
  float GetScaleY() override { return scaleY_; }
  std::string GetName() override { return name_; }
  void SetGrow(bool on) override { grow_ = on; }
  bool GetGrow() override { return grow_; }

  // The game thread's copy only measures: its glyphs never go on pages.
  void SetMeasureOnly(bool on);
  const char* FaceName() const noexcept { return faceName_; }
  int32_t GetWidth() const noexcept { return width_; }
  Gfx::TextFont* GetTextFont() const noexcept { return font_.get(); }

private:
  bool DrawOnce(ICanvas* canvas, const char* text, int32_t length, Gfx::Rect rect, uint32_t format, uint32_t colour);

  char name_[255] = {};
  char faceName_[257] = {};
  std::unique_ptr<Gfx::TextFont> font_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t weight_ = 0;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  Gfx::Matrix4 scaleMatrix_;
  Gfx::Matrix4 identity_;
  bool grow_ = true;
  bool measureOnly_ = false;
};
