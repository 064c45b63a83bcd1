#pragma once
// An off-screen surface: a render-target texture of the canvas with an id
// of 2000000000 or more, drawn into and drawn from on the draw thread. It
// follows device resets as a lost-device receiver (its texture is made
// again, empty, after a reset).
#include <cstdint>
#include <memory>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Canvas/IRDLostDeviceReceiver.h"
#include "Core/Canvas/IRDRenderToImage.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

class DXCanvas;

class OffScreenSurface : public IRDLostDeviceReceiver {
public:
  static constexpr uint32_t kFormatA8R8G8B8 = 21;
  static constexpr uint32_t kFormatA4R4G4B4 = 26;

  OffScreenSurface() = default;
  ~OffScreenSurface() override;
  OffScreenSurface(const OffScreenSurface&) = delete;
  OffScreenSurface& operator=(const OffScreenSurface&) = delete;

  // Makes the renderer and the texture and clears the texture once. Without
  // a renderer, "Surface Create False" is logged and the surface stays
  // unregistered (IsCreated false). Returns the texture creation's result.
  int32_t Init(int32_t width, int32_t height, uint32_t flags, uint32_t id, DXCanvas* canvas);
  // Drawing into the surface, between the canvas's device sprite begin and
  // end. 0 when it cannot begin.
  int32_t BeginDraw(const CanvasRect* viewport, uint32_t clearColour);
  void EndDraw();
  RDSmartPtr<ITexture> GetTexture() const { return texture_; }

  bool LostDevice() override;
  bool ResetDevice() override;
  // The texture released while the window is in the background, made again
  // (empty) when it returns.
  void DropTexture();
  void RemakeTexture();

  bool IsCreated() const noexcept { return created_ != 0; }
  uint32_t GetId() const noexcept { return id_; }
  uint32_t GetFormat() const noexcept { return format_; }
  uint16_t GetWidth() const noexcept { return width_; }
  uint16_t GetHeight() const noexcept { return height_; }

private:
  bool MakeTexture(uint32_t flags);

  uint16_t width_ = 0;
  uint16_t height_ = 0;
  std::unique_ptr<IRDRenderToImage> renderer_;
  RDSmartPtr<ITexture> texture_;
  DXCanvas* canvas_ = nullptr;
  int32_t created_ = 0;
  uint32_t id_ = 0;
  uint32_t format_ = kFormatA8R8G8B8;
};
