#pragma once
// The game thread's handle of an off-screen surface: creates the surface,
// records drawing into it and draws it. Its texture is a proxy image with
// the surface's id, so drawing that texture records the surface id too.
#include <cstdint>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

class DXCanvas;

class RenderTargetImage {
public:
  static constexpr uint32_t kFirstAutomaticId = 2000000100u;

  RenderTargetImage() = default;
  // With `flushOnEnd`, EndRender hands the recorded target buffer over.
  explicit RenderTargetImage(int32_t flushOnEnd) noexcept : flushOnEnd_(flushOnEnd) {}
  ~RenderTargetImage();
  RenderTargetImage(const RenderTargetImage&) = delete;
  RenderTargetImage& operator=(const RenderTargetImage&) = delete;

  // `id` 0 takes the next automatic id. `flags` non-zero: 32-bit surface.
  void Create(DXCanvas* canvas, int32_t width, int32_t height, uint32_t flags, uint32_t id = 0);
  // Records the start of drawing into the image: the given rectangle, or
  // the whole image. 1.
  int32_t BeginRender(const CanvasRect* rectangle, uint32_t clearColour);
  void EndRender();
  void Draw(int32_t x, int32_t y, uint32_t colour);

  RDSmartPtr<ITexture> GetTexture() const { return texture_; }
  int32_t GetWidth() const noexcept { return width_; }
  int32_t GetHeight() const noexcept { return height_; }
  uint32_t GetId() const noexcept { return id_; }
  bool IsCreated() const noexcept { return created_ != 0; }

private:
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  RDSmartPtr<ITexture> texture_;
  DXCanvas* canvas_ = nullptr;
  int32_t created_ = 0;
  int32_t flushOnEnd_ = 0;
  uint32_t id_ = 0;
};
