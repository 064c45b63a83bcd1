#pragma once
// The font interface: the canvas finds fonts by name and both threads draw
// text through them. Text is GB2312; "units" are 16-bit character codes (a
// byte below 0x80 is its own code, a two-byte character is first * 256 +
// second). Implementations supply the bodies.
#include <cstdint>
#include <string>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Thread/RDSmartPtr.h"

class ICanvas;

class IRDFont : public RDSmartPointBaseCL {
public:
  ~IRDFont() override = default;
  virtual bool Create(ICanvas* canvas, const char* name, const void* faceOrFile, uint32_t byteCount, int32_t width,
                      int32_t height, int32_t weight, void* window, bool mono) = 0;
  virtual bool IsName(const char* name) = 0;
  virtual bool EnsureGlyph(uint16_t code) = 0;
  virtual bool PrepareText(const char* text) = 0;
  virtual bool DrawText(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour) = 0;
  virtual bool DrawTextEx(ICanvas* canvas, const char* text, int32_t x, int32_t y, uint32_t colour,
                          const CanvasRect* box, uint32_t format, int32_t length) = 0;
  virtual bool DrawTextW(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                         int32_t length) = 0;
  virtual bool DrawTextWEx(ICanvas* canvas, const uint16_t* units, int32_t x, int32_t y, uint32_t colour,
                           const CanvasRect* box, uint32_t format, int32_t length) = 0;
  virtual bool OnLostDevice() = 0;
  virtual bool OnResetDevice() = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t GetCharWidth() = 0;
  virtual int32_t GetWeight() = 0;
  virtual int32_t GetTextWidth(const char* text) = 0;
  virtual int32_t GetTextWidthW(const uint16_t* units) = 0;
  virtual void SetScale(float x, float y) = 0;
  virtual float GetScaleX() = 0;
  virtual float GetScaleY() = 0;
  virtual int32_t ReservedA() { return 0; }
  virtual void ReservedB(int32_t, int32_t, int32_t) {}
  virtual std::string GetName() = 0;
  virtual void SetGrow(bool on) {}
  virtual bool GetGrow() { return false; }
  virtual void SetSpacing(int32_t pixels) {}
};
