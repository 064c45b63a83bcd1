#pragma once
// The texture library's side of a canvas (tables, caches, factory, tile
// pool), and its installation into the canvas.
#include <cstdint>
#include <memory>

#include "Core/Canvas/CanvasImageSupport.h"
#include "Core/Texture/ImageCaches.h"
#include "Core/Texture/TextureTilePool.h"

struct PackBucketView;

class TextureSupport : public CanvasImageSupport {
public:
  TextureSupport(DXCanvas& canvas, int32_t imageMode);

  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override;
  void GameUpkeep() override;
  void InstallGameBucket(const ImageHashData& bucket) override;
  void InstallGameTable(const ImageTableData& table) override;
  int32_t IsImageAvailable(uint32_t id) override;
  ImageFileInfo GetImageInfoFromFile(const char* path) override;
  std::unique_ptr<CanvasDraw> MakeCanvasDraw(DXCanvas* canvas) override;
  void InstallDrawBucket(const ImageHashData& bucket) override;
  void InstallDrawTable(const ImageTableData& table) override;
  void DeviceCreated(Gfx::Device& device) override;
  Gfx::TexturePtr GetPooledTexture(int32_t width, int32_t height) override;
  void ReleasePooledTexture(const Gfx::TexturePtr& texture, int32_t width, int32_t height) override;
  RDSmartPtr<ITexture> CreateTexture(uint32_t id) override;
  RDSmartPtr<ITexture> CreateTextureFromFile(const char* path, uint32_t format) override;

  GameImageCache& GameCache() noexcept { return game_; }
  TextureCanvasDraw* DrawSide() noexcept { return draw_; }
  TextureTilePool& Pool() noexcept { return pool_; }

private:
  DXCanvas& canvas_;
  int32_t imageMode_;
  GameImageCache game_;
  TextureCanvasDraw* draw_ = nullptr; // owned by the canvas
  TextureTilePool pool_;
};

// Makes every canvas made from now on use the texture library.
void InstallTextureSupport();
// The support of a canvas, null when it has none of this library.
TextureSupport* GetTextureSupport(DXCanvas& canvas);
// The pack index's buckets as the canvas installs them at start-up.
ImageTableData MakeImageTable(const PackBucketView& view);
