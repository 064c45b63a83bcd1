/*
 * Wraps a render-to-surface object so that each scene starts with a clear. Create makes the
 * object, BeginScene directs drawing into a texture and EndScene closes the scene. SetDepth and
 * SetClearColour only store values, which Create and BeginScene read later.
 */
#include "Core/Shader/RDRenderToImageCL.h"

#include <algorithm>

#include "Core/Log/RDLogCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/RenderToSurface.h"

RDRenderToImageCL::RDRenderToImageCL(Gfx::Device* device) noexcept : device_(device) {}

RDRenderToImageCL::~RDRenderToImageCL() = default;

bool RDRenderToImageCL::Create(int32_t width, int32_t height) {
  // Logged as it stands when a missing device or a size of zero or less keeps the renderer's
  // Create from being called.
  Gfx::HResult result = Gfx::kErrInvalidCall;
  renderer_.reset();
  // depth_ is read here, so SetDepth has to come before Create to affect how the renderer is made.
  if (device_ && width > 0 && height > 0)
    renderer_ = Gfx::RenderToSurface::Create(*device_, uint32_t(width), uint32_t(height), Gfx::Format::A8R8G8B8, depth_,
                                             Gfx::Format::D16, &result);
  if (!renderer_) {
    RDLogCL::Instance()->LogF("D3DXCreateRenderToSurface Faild:%d", int(result));
    return false;
  }
  return true;
}

bool RDRenderToImageCL::BeginScene(RDSmartPtr<ITexture> texture, const CanvasRect* viewport) {
  Gfx::TexturePtr surface = texture ? texture->GetSurface() : Gfx::TexturePtr();
  if (!surface || !device_ || !renderer_)
    return false;
  const int32_t w = int32_t(surface->Width()), h = int32_t(surface->Height());
  Gfx::Viewport vp{0, 0, uint32_t(w), uint32_t(h), 0.0f, 1.0f};
  if (viewport) {
    // The device takes only viewports inside the target; a rectangle from a
    // caller is clipped to the surface rather than trusted.
    const int32_t left = std::clamp(viewport->left, 0, w), right = std::clamp(viewport->right, 0, w);
    const int32_t top = std::clamp(viewport->top, 0, h), bottom = std::clamp(viewport->bottom, 0, h);
    // On a surface 100 wide, -20 to 30 becomes 0 to 30, while 120 to 150 becomes 100 to 100 and is
    // refused.
    if (right <= left || bottom <= top)
      return false;
    vp = {uint32_t(left), uint32_t(top), uint32_t(right - left), uint32_t(bottom - top), 0.0f, 1.0f};
  }
  if (Gfx::Failed(renderer_->BeginScene(surface, &vp)))
    return false;
  device_->Clear(Gfx::kClearTarget | (depth_ ? Gfx::kClearZBuffer : 0u), clearColour_, 1.0f, 0);
  return true;
}

bool RDRenderToImageCL::EndScene(uint32_t mipFilter) {
  return renderer_ && !Gfx::Failed(renderer_->EndScene(mipFilter));
}

bool RDRenderToImageCL::OnLostDevice() { return renderer_ && !Gfx::Failed(renderer_->OnLostDevice()); }

bool RDRenderToImageCL::OnResetDevice() { return renderer_ && !Gfx::Failed(renderer_->OnResetDevice()); }
