#pragma once
// Render-to-image on the render layer's render-to-surface object.
#include <cstdint>
#include <memory>

#include "Core/Canvas/IRDRenderToImage.h"

namespace Gfx {
class Device;
class RenderToSurface;
} // namespace Gfx

class RDRenderToImageCL : public IRDRenderToImage {
public:
  explicit RDRenderToImageCL(Gfx::Device* device) noexcept;
  ~RDRenderToImageCL() override;

  // Logs "D3DXCreateRenderToSurface Faild:%d" on failure.
  bool Create(int32_t width, int32_t height) override;
  // False without a texture surface, a device or a renderer, and for a
  // viewport that does not overlap the surface (it is clipped to it).
  bool BeginScene(RDSmartPtr<ITexture> texture, const CanvasRect* viewport) override;
  bool EndScene(uint32_t mipFilter) override;
  bool OnLostDevice() override;
  bool OnResetDevice() override;
  void SetDepth(bool depth) override { depth_ = depth; }
  void SetClearColour(uint32_t colour) override { clearColour_ = colour; }

private:
  std::unique_ptr<Gfx::RenderToSurface> renderer_;
  Gfx::Device* device_;
  bool depth_ = false;
  uint32_t clearColour_ = 0;
};
