#pragma once
// The seam through which the render-target library serves the canvas: the
// off-screen surfaces (made, drawn into, drawn from and released on the draw
// thread), the render-to-surface objects and the scene image around a
// device reset. The canvas makes one per canvas through the installed
// factory; without one, no surface exists.
#include <cstdint>
#include <memory>

#include "Core/Canvas/CanvasDraw.h"

class DXCanvas;
class IRDRenderToImage;
class OffScreenSurface;
class RenderTargetImage;

class CanvasSurfaceSupport : public DrawSurfaces {
public:
  // Any thread: whether a surface of the id exists.
  virtual bool Contains(uint32_t id) = 0;
  // Game thread, with a draw thread: a release of the id is posted (it is
  // carried out after the draw thread's pass, ReleaseDeferred). A surface
  // made again for the id before then replaces the old one at once and
  // voids that release.
  virtual void ReleaseRequested(uint32_t id) = 0;
  // Whether the id has a surface that no posted release will take away.
  virtual bool Keeps(uint32_t id) = 0;
  virtual void ReleaseDeferred(uint32_t id) = 0;
  // Draw thread.
  virtual OffScreenSurface* Find(uint32_t id) = 0;
  virtual IRDRenderToImage* CreateRenderToImage(int32_t width, int32_t height) = 0;
  // Every surface destroyed (the canvas goes, on the thread that holds the
  // GL context).
  virtual void ReleaseAll() = 0;

  // Game thread: a new scene image into an empty holder, or (after a reset,
  // on the draw thread while the game waits) the holder's image made again.
  virtual void CreateSceneImage(RenderTargetImage** holder, uint32_t width, uint32_t height) = 0;
  // Before a reset: the scene surface is destroyed; true when there was one.
  virtual bool SceneImageLost() = 0;
};

using CanvasSurfaceSupportFactory = std::unique_ptr<CanvasSurfaceSupport> (*)(DXCanvas& canvas);
// Installed once by the render-target library's start-up.
void SetCanvasSurfaceSupportFactory(CanvasSurfaceSupportFactory factory) noexcept;
CanvasSurfaceSupportFactory GetCanvasSurfaceSupportFactory() noexcept;

// The pixel shaders of the interpreter: the shader library installs where
// they come from (record 24 and the day light ask by kind, for their canvas).
using CanvasShaderSource = Gfx::PixelShader* (*)(DXCanvas& canvas, uint32_t kind);
void SetCanvasShaderSource(CanvasShaderSource source) noexcept;
CanvasShaderSource GetCanvasShaderSource() noexcept;

// Told as a canvas's device objects go, on the thread that holds the GL
// context, so that what other libraries made for that device goes too.
using CanvasDeviceGoneHook = void (*)(DXCanvas& canvas);
void SetCanvasDeviceGoneHook(CanvasDeviceGoneHook hook) noexcept;
CanvasDeviceGoneHook GetCanvasDeviceGoneHook() noexcept;
