/*
 * Owns a render-target texture together with the renderer that draws into it. Init creates both
 * and registers for device loss; BeginDraw and EndDraw then bracket each drawing pass. LostDevice
 * releases the texture and ResetDevice builds it again from the size, id and format kept in the
 * object.
 */
#include "Core/Shader/OffScreenSurface.h"

#include "Core/Canvas/DXCanvas.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Texture/DXTextureCL.h"
#include "Core/Texture/RenderStatistics.h"
#include "Platform/Render/RenderTypes.h"

namespace {
constexpr uint32_t kMipFilterLinear = 3;
constexpr uint32_t kPoolDefault = 0;
} // namespace

OffScreenSurface::~OffScreenSurface() {
  // Init registers and counts the surface only when it has a renderer, so without one there is
  // nothing to undo.
  if (renderer_) {
    renderer_.reset();
    if (created_)
      --GetRenderStatistics().surfaces;
    if (canvas_)
      canvas_->RemoveLostDeviceReceiver(this);
  }
  texture_ = nullptr;
}

bool OffScreenSurface::MakeTexture(uint32_t flags) {
  format_ = flags != 0 ? kFormatA8R8G8B8 : kFormatA4R4G4B4;
  texture_ = new DXTextureCL(canvas_);
  const bool made = texture_->CreateTextureM(width_, height_, 1, Gfx::kUsageRenderTarget, format_, kPoolDefault, false);
  texture_->SetId(id_);
  return made;
}

int32_t OffScreenSurface::Init(int32_t width, int32_t height, uint32_t flags, uint32_t id, DXCanvas* canvas) {
  width_ = uint16_t(width);
  height_ = uint16_t(height);
  canvas_ = canvas;
  id_ = id;
  renderer_.reset(canvas ? canvas->CreateRenderToImage(width_, height_) : nullptr);
  if (!renderer_) {
    RDLogCL::Instance()->LogF("Surface Create False");
    return 0;
  }
  // A failed texture does not stop the registration: the surface still counts as created, and a
  // later ResetDevice tries the texture again.
  const bool made = MakeTexture(flags);
  canvas->AddLostDeviceReceiver(this);
  created_ = 1;
  ++GetRenderStatistics().surfaces;
  // A new target holds whatever the driver left in it: clear it once.
  const CanvasRect all{0, 0, int32_t(height_), int32_t(width_)};
  if (BeginDraw(&all, 0))
    EndDraw();
  return made ? 1 : 0;
}

int32_t OffScreenSurface::BeginDraw(const CanvasRect* viewport, uint32_t clearColour) {
  if (!renderer_ || !canvas_)
    return 0;
  renderer_->SetClearColour(clearColour);
  if (!renderer_->BeginScene(texture_, viewport))
    return 0;
  // Begun only once the scene is open; EndDraw closes the two in reverse order. After a 0 from
  // here EndDraw must not be called, as no sprite pass has begun.
  canvas_->DeviceSpriteBegin();
  return 1;
}

void OffScreenSurface::EndDraw() {
  if (!renderer_ || !canvas_)
    return;
  canvas_->DeviceSpriteEnd();
  renderer_->EndScene(kMipFilterLinear);
}

bool OffScreenSurface::LostDevice() {
  texture_ = nullptr;
  if (renderer_)
    renderer_->OnLostDevice();
  return true;
}

bool OffScreenSurface::ResetDevice() {
  // MakeTexture takes flags, so the kept format is turned back into one: 1 for A8R8G8B8, 0 for
  // A4R4G4B4.
  const bool made = MakeTexture(format_ == kFormatA8R8G8B8 ? 1 : 0);
  if (renderer_)
    renderer_->OnResetDevice();
  return made;
}

void OffScreenSurface::DropTexture() { texture_ = nullptr; }

void OffScreenSurface::RemakeTexture() {
  texture_ = nullptr;
  MakeTexture(format_ == kFormatA8R8G8B8 ? 1 : 0);
}
