#pragma once
// The seam through which the texture library serves the canvas: the image-id
// tables and texture caches of both sides, the texture factory and the tile
// pool. The canvas makes one per canvas through the installed factory;
// without one, no image has a texture.
#include <cstdint>
#include <memory>

#include "Core/Canvas/ICanvas.h"
#include "Platform/Render/Texture.h"

class CanvasDraw;
class DXCanvas;
struct DrawControlData;
struct FileHashRecord;
namespace Gfx {
class Device;
}

// One bucket of the image-id table as it travels to the draw side.
struct ImageHashData {
  uint32_t bucket = 0;
  uint32_t count = 0;
  std::shared_ptr<uint32_t[]> ids; // count ids, ascending
};

// Every bucket at once.
struct ImageTableData {
  uint32_t counts[200] = {};
  std::shared_ptr<uint32_t[]> ids[200];
};

class CanvasImageSupport {
public:
  virtual ~CanvasImageSupport() = default;

  // Game thread.
  virtual RDSmartPtr<ITexture> GetImageTexture(uint32_t id) = 0;
  virtual void GameUpkeep() = 0;
  virtual void InstallGameBucket(const ImageHashData& bucket) = 0;
  virtual void InstallGameTable(const ImageTableData& table) = 0;
  virtual int32_t IsImageAvailable(uint32_t id) = 0;
  virtual ImageFileInfo GetImageInfoFromFile(const char* path) = 0;

  // Draw side (the draw thread when there is one).
  virtual std::unique_ptr<CanvasDraw> MakeCanvasDraw(DXCanvas* canvas) = 0;
  virtual void InstallDrawBucket(const ImageHashData& bucket) = 0;
  virtual void InstallDrawTable(const ImageTableData& table) = 0;
  virtual void DeviceCreated(Gfx::Device& device) = 0;
  virtual Gfx::TexturePtr GetPooledTexture(int32_t width, int32_t height) = 0;
  virtual void ReleasePooledTexture(const Gfx::TexturePtr& texture, int32_t width, int32_t height) = 0;
  virtual RDSmartPtr<ITexture> CreateTexture(uint32_t id) = 0;
  virtual RDSmartPtr<ITexture> CreateTextureFromFile(const char* path, uint32_t format) = 0;
};

using CanvasImageSupportFactory = std::unique_ptr<CanvasImageSupport> (*)(DXCanvas& canvas, int32_t imageMode);
// Installed once by the texture library's start-up.
void SetCanvasImageSupportFactory(CanvasImageSupportFactory factory) noexcept;
CanvasImageSupportFactory GetCanvasImageSupportFactory() noexcept;
