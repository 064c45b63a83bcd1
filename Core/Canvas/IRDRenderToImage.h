#pragma once
// Redirects the device's drawing into a render-target texture: BeginScene
// makes the texture the target (viewport, clear), EndScene puts the screen
// back. The canvas makes one per off-screen surface (CreateRenderToImage).
#include <cstdint>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

class IRDRenderToImage {
public:
  virtual ~IRDRenderToImage() = default;
  virtual bool Create(int32_t width, int32_t height) = 0;
  // Null viewport: the whole surface.
  virtual bool BeginScene(RDSmartPtr<ITexture> texture, const CanvasRect* viewport) = 0;
  virtual bool EndScene(uint32_t mipFilter) = 0;
  virtual bool OnLostDevice() = 0;
  virtual bool OnResetDevice() = 0;
  virtual void SetDepth(bool depth) = 0;
  virtual void SetClearColour(uint32_t colour) = 0;
};
