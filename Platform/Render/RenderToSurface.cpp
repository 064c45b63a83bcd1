/*
 * Redirects the device's drawing into a texture for the length of a scene, with an optional depth
 * buffer owned here. BeginScene saves the device's target and viewport, and EndScene restores
 * them. The depth buffer is made by OnResetDevice and given up by OnLostDevice, which Create and
 * the destructor use as well.
 */
#include "Platform/Render/RenderToSurface.h"

#include "Platform/Render/Device.h"
#include "Platform/Render/RenderGl.h"

namespace Gfx {

std::unique_ptr<RenderToSurface> RenderToSurface::Create(Device& device, uint32_t width, uint32_t height, Format format,
                                                         bool depth, Format depthFormat, HResult* result) {
  auto fail = [&](HResult r) -> std::unique_ptr<RenderToSurface> {
    if (result)
      *result = r;
    return nullptr;
  };
  if (device.IsOffline() || width == 0 || height == 0 || width > 8192 || height > 8192)
    return fail(kErrInvalidCall);
  // D16 is the one depth format taken, matching the 16-bit storage OnResetDevice allocates.
  if (depth && depthFormat != Format::D16)
    return fail(kErrInvalidCall);
  std::unique_ptr<RenderToSurface> r(new RenderToSurface(device));
  r->width_ = width;
  r->height_ = height;
  r->format_ = format;
  r->depth_ = depth;
  if (Failed(r->OnResetDevice()))
    return fail(kErrOutOfVideoMemory);
  if (result)
    *result = kOk;
  return r;
}

RenderToSurface::~RenderToSurface() {
  // The scene is closed first, while the depth buffer it has attached still exists.
  if (inScene_)
    EndScene(0);
  OnLostDevice();
}

HResult RenderToSurface::BeginScene(const TexturePtr& surface, const Viewport* viewport) {
  if (inScene_ || !surface || !surface->IsRenderTarget())
    return kErrInvalidCall;
  // Saved before the switch below, which replaces the target.
  previousTarget_ = device_.GetRenderTarget();
  previousViewport_ = device_.GetViewport();
  if (Failed(device_.SetRenderTarget(surface)))
    return kErrInvalidCall;
  DeviceGl& gl = device_.Gl();
  const GLuint fbo = TextureAccess::Framebuffer(gl, *surface);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // The attachment belongs to the texture's framebuffer, so it is set on each scene; 0 clears it.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_ ? depthBuffer_ : 0);
  gl.targetDepthOverride = depth_ ? depthBuffer_ : 0;
  // The framebuffer was bound directly, so what the drawing path remembers as bound no longer
  // holds.
  gl.Invalidate();
  if (viewport)
    device_.SetViewport(*viewport);
  surface_ = surface;
  inScene_ = true;
  return kOk;
}

HResult RenderToSurface::EndScene(uint32_t mipFilter) {
  (void)mipFilter;
  if (!inScene_)
    return kErrInvalidCall;
  DeviceGl& gl = device_.Gl();
  if (depth_) {
    // The texture's framebuffer can outlive this object and must not keep its depth buffer
    // attached.
    glBindFramebuffer(GL_FRAMEBUFFER, TextureAccess::Framebuffer(gl, *surface_));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  }
  gl.targetDepthOverride = 0;
  // Target first, then viewport: BeginScene leaves the viewport to the target change when none is
  // given, so the reverse order could lose the restored one.
  device_.SetRenderTarget(previousTarget_);
  device_.SetViewport(previousViewport_);
  gl.Invalidate();
  surface_.reset();
  previousTarget_.reset();
  inScene_ = false;
  return kOk;
}

HResult RenderToSurface::OnLostDevice() {
  if (inScene_)
    EndScene(0);
  if (depthBuffer_) {
    device_.Gl().garbage->AddRenderbuffer(depthBuffer_);
    depthBuffer_ = 0;
  }
  return kOk;
}

HResult RenderToSurface::OnResetDevice() {
  // An existing buffer is kept, so a second call without OnLostDevice between them doesn't leak
  // one.
  if (!depth_ || depthBuffer_)
    return kOk;
  glGenRenderbuffers(1, &depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, GLsizei(width_), GLsizei(height_));
  return glGetError() == GL_NO_ERROR ? kOk : kErrOutOfVideoMemory;
}

} // namespace Gfx
