#pragma once
// Drawing into a render-target texture, with the rules of D3DX's
// render-to-surface object: BeginScene makes the texture the device's target
// (with an own depth buffer when asked) and sets the viewport; EndScene puts
// the previous target and viewport back.
#include <cstdint>
#include <memory>

#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Texture.h"

namespace Gfx {

class Device;

class RenderToSurface {
public:
  // Draw thread. Null with the reason in `result` on failure.
  static std::unique_ptr<RenderToSurface> Create(Device& device, uint32_t width, uint32_t height, Format format,
                                                 bool depth, Format depthFormat, HResult* result = nullptr);
  ~RenderToSurface();

  // `surface` must be a render-target texture; null viewport: the whole
  // surface. kErrInvalidCall while a scene is open or for a non-target.
  HResult BeginScene(const TexturePtr& surface, const Viewport* viewport);
  // The mip filter is accepted for compatibility; targets have one level.
  HResult EndScene(uint32_t mipFilter);
  HResult OnLostDevice();
  HResult OnResetDevice();
  bool InScene() const noexcept { return inScene_; }

private:
  explicit RenderToSurface(Device& device) : device_(device) {}
  Device& device_;
  uint32_t width_ = 0, height_ = 0;
  Format format_ = Format::A8R8G8B8;
  bool depth_ = false;
  bool inScene_ = false;
  TexturePtr surface_;
  TexturePtr previousTarget_;
  Viewport previousViewport_;
  uint32_t depthBuffer_ = 0;
};

} // namespace Gfx
