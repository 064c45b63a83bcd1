/*
 * Answers the font interface with constants and keeps no state, so calls may come in any order and
 * none changes a later answer. Create need not have run before the other methods.
 */
#pragma once
// A font for tests without a screen: named "system", 6 pixels a character
// and 12 a line, unscaled, and it draws nothing. Tests give it the text
// widths they need.
#include <cstdint>
#include <cstring>
#include <string>

#include "Core/Canvas/IRDFont.h"

class SilentFont : public IRDFont {
public:
  bool Create(ICanvas*, const char*, const void*, uint32_t, int32_t, int32_t, int32_t, void*, bool) override {
    return true;
  }
  // The null test comes first because strcmp must not be given a null pointer. Letter case counts,
  // so "System" does not match.
  bool IsName(const char* name) override { return name != nullptr && std::strcmp(name, "system") == 0; }
  bool EnsureGlyph(uint16_t) override { return true; }
  bool PrepareText(const char*) override { return true; }
  bool DrawText(ICanvas*, const char*, int32_t, int32_t, uint32_t) override { return true; }
  bool DrawTextEx(ICanvas*, const char*, int32_t, int32_t, uint32_t, const CanvasRect*, uint32_t, int32_t) override {
    return true;
  }
  bool DrawTextW(ICanvas*, const uint16_t*, int32_t, int32_t, uint32_t, int32_t) override { return true; }
  bool DrawTextWEx(ICanvas*, const uint16_t*, int32_t, int32_t, uint32_t, const CanvasRect*, uint32_t,
                   int32_t) override {
    return true;
  }
  bool OnLostDevice() override { return true; }
  bool OnResetDevice() override { return true; }
  int32_t GetHeight() override { return 12; }
  int32_t GetCharWidth() override { return 6; }
  int32_t GetWeight() override { return 400; }
  // The scale is dropped: after SetScale(2, 2) the height is still 12 and both scales still read
  // 1.
  void SetScale(float, float) override {}
  float GetScaleX() override { return 1.0f; }
  float GetScaleY() override { return 1.0f; }
  std::string GetName() override { return "system"; }
};
