// The canvas's side of off-screen surfaces and render-target images: the
// control messages that make and release surfaces, the scene image around a
// device reset, and the record of a render-target image's draw.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

#include "Core/Canvas/CanvasSurfaceSupport.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/DrawThread.h"

namespace {
std::atomic<CanvasSurfaceSupportFactory> g_surfaceSupportFactory{nullptr};
std::atomic<CanvasShaderSource> g_shaderSource{nullptr};
std::atomic<CanvasDeviceGoneHook> g_deviceGone{nullptr};
} // namespace

void SetCanvasSurfaceSupportFactory(CanvasSurfaceSupportFactory factory) noexcept { g_surfaceSupportFactory = factory; }
CanvasSurfaceSupportFactory GetCanvasSurfaceSupportFactory() noexcept { return g_surfaceSupportFactory.load(); }
void SetCanvasShaderSource(CanvasShaderSource source) noexcept { g_shaderSource = source; }
CanvasShaderSource GetCanvasShaderSource() noexcept { return g_shaderSource.load(); }
void SetCanvasDeviceGoneHook(CanvasDeviceGoneHook hook) noexcept { g_deviceGone = hook; }
CanvasDeviceGoneHook GetCanvasDeviceGoneHook() noexcept { return g_deviceGone.load(); }

void DXCanvas::CreateOffScreenSurface(uint32_t id, int32_t width, int32_t height, uint32_t flags) {
  if (!surfaceSupport_ || surfaceSupport_->Keeps(id))
    return;
  if (drawThread_) {
    drawThread_->Post(kControlCreateSurface,
                      std::make_unique<DrawControlValue<SurfaceRequest>>(SurfaceRequest{width, height, flags, id}));
    return;
  }
  surfaceSupport_->Create(width, height, flags, id);
}

void DXCanvas::ReleaseOffScreenSurface(uint32_t id) {
  if (!surfaceSupport_)
    return;
  if (drawThread_) {
    // Frames already queued may still draw it: released after the pass.
    surfaceSupport_->ReleaseRequested(id);
    drawThread_->Post(kControlDeferReleaseSurface, std::make_unique<DrawControlValue<uint32_t>>(id));
    return;
  }
  surfaceSupport_->Release(id);
}

OffScreenSurface* DXCanvas::FindOffScreenSurface(uint32_t id) {
  return surfaceSupport_ ? surfaceSupport_->Find(id) : nullptr;
}

IRDRenderToImage* DXCanvas::CreateRenderToImage(int32_t width, int32_t height) {
  return surfaceSupport_ ? surfaceSupport_->CreateRenderToImage(width, height) : nullptr;
}

void DXCanvas::SetSceneImage(RenderTargetImage** holder) {
  sceneImage_ = holder;
  if (holder && !*holder && surfaceSupport_)
    surfaceSupport_->CreateSceneImage(holder, device_.BackBufferWidth(), device_.BackBufferHeight());
}

bool DXCanvas::SceneImageLost() {
  if (!sceneImage_ || !surfaceSupport_)
    return false;
  return surfaceSupport_->SceneImageLost();
}

void DXCanvas::SceneImageReset(uint32_t width, uint32_t height) {
  if (sceneImage_ && surfaceSupport_)
    surfaceSupport_->CreateSceneImage(sceneImage_, width, height);
}

void DXCanvas::DrawTargetImage(uint32_t id, int32_t x, int32_t y, uint32_t colour) {
  // The scale transform of image draws, without the origin. A scale near 0
  // (a window's opening effect at its start) sends the point far off: it
  // stays at the ends of the int range, off the screen.
  const auto whole = [](float v) -> int32_t {
    if (!(v > -2147483648.0f))
      return v != v ? 0 : INT32_MIN;
    return v >= 2147483520.0f ? INT32_MAX : int32_t(std::trunc(v));
  };
  if (scaleEnabled_ && (rotation_ != 0.0f || scaleX_ != 1.0f || scaleY_ != 1.0f)) {
    const Gfx::Vec3 p = Gfx::TransformCoord(Gfx::Vec3{float(x), float(y), 0.0f}, inverseTransform_);
    x = whole(p.x);
    y = whole(p.y);
  }
  DrawRecords::DrawImage(Current(), id, float(x), float(y), colour);
  ++drawCount_;
}
