#pragma once
// Lines with the rules of D3DX lines: Draw makes one polyline through the
// points, in pixels of the render target, with pixel centres on integer
// coordinates and the last point drawn too. Width 1 gives one-pixel lines;
// other widths give quads of that width along each segment. Drawing is
// immediate (not batched) with alpha blending (source alpha, inverse source
// alpha); Begin/End save and restore the states the line changes.
#include <cstdint>
#include <vector>

#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Texture.h"

namespace Gfx {

class Device;
class PixelShader;
struct Vertex;

class Line {
public:
  explicit Line(Device& device);
  ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  HResult Begin();
  // Without Begin the call begins and ends around itself.
  HResult Draw(const Vec2* points, uint32_t count, uint32_t colour);
  HResult End();
  HResult SetWidth(float width);
  float GetWidth() const noexcept { return width_; }
  HResult SetAntialias(bool on);
  bool GetAntialias() const noexcept { return antialias_; }

  HResult OnLostDevice();
  HResult OnResetDevice();

private:
  Device& device_;
  bool begun_ = false;
  float width_ = 1.0f;
  bool antialias_ = false;
  std::vector<Vertex> vertices_;
  uint32_t savedBlend_[4] = {};
  uint32_t savedZ_ = 0;
  PixelShader* savedShader_ = nullptr;
  TexturePtr savedTexture_;
};

} // namespace Gfx
