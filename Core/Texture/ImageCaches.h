#pragma once
// The texture caches of the two sides of the canvas. The game side caches
// proxy images and animations by id, bounded by count; the draw side caches
// device textures, released by age. Both use the image-id table in pack
// mode and two maps (recent and older) in image mode (loose files).
#include <cstdint>
#include <unordered_map>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/CanvasImageSupport.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Texture/ImageIdTable.h"

class DXCanvas;

// What both caches keep: the image-id table (pack mode) and the recent and
// older maps (image mode).
struct ImageCacheStore {
  ImageIdTable table;
  std::unordered_map<uint32_t, RDSmartPtr<ITexture>> recent;
  std::unordered_map<uint32_t, RDSmartPtr<ITexture>> older;

  // The maps age by one step: what was recent becomes older.
  void Rotate();
  // Every bucket of the table at once.
  void InstallTable(const ImageTableData& data);
};

class GameImageCache {
public:
  GameImageCache(ICanvas* canvas, int32_t imageMode) : canvas_(canvas), imageMode_(imageMode) {}

  // The game side's image of an id (animations by their base id); null for
  // ids the packs do not hold.
  RDSmartPtr<ITexture> Get(uint32_t id);
  // The periodic upkeep (every 5 s of logic time, by the canvas).
  void Upkeep();
  // A bucket replaced: the whole recency list is emptied.
  void InstallBucket(const ImageHashData& bucket);
  // Every bucket at once; the recency list stays.
  void InstallTable(const ImageTableData& table);
  bool Contains(uint32_t id) { return store_.table.Contains(id); }

  ImageIdTable& Table() noexcept { return store_.table; }
  size_t RecentCount() const noexcept { return store_.recent.size(); }
  size_t OlderCount() const noexcept { return store_.older.size(); }

private:
  RDSmartPtr<ITexture> Make(uint32_t id, bool anim);

  ICanvas* canvas_;
  int32_t imageMode_;
  ImageCacheStore store_;
};

// The interpreter with the draw side's table and caches.
class TextureCanvasDraw : public CanvasDraw {
public:
  TextureCanvasDraw(DXCanvas* canvas, int32_t imageMode);

  RDSmartPtr<ITexture> GetTexture(uint32_t id, ITexture* hint, int32_t useTable) override;
  void RotateCache() override;

  void InstallBucket(const ImageHashData& bucket);
  void InstallTable(const ImageTableData& table);
  // The end-of-frame cache upkeep (End runs it after presenting).
  void Upkeep();

  ImageIdTable& Table() noexcept { return store_.table; }
  size_t RecentCount() const noexcept { return store_.recent.size(); }
  size_t OlderCount() const noexcept { return store_.older.size(); }
  // Textures released for age by one upkeep with `nodes` in the list.
  static uint32_t Budget(uint32_t nodes) noexcept;

protected:
  void CountFrame() override;
  void UpkeepCaches() override { Upkeep(); }
  void RollOverStatistics() override;
  void CountFillDraw() override;

private:
  RDSmartPtr<ITexture> MakeLoaded(uint32_t id, ITexture* hint);

  int32_t imageMode_;
  ImageCacheStore store_;
  uint32_t lastUpkeep_ = 0;
  uint32_t lastRotation_ = 0;
  uint32_t lastRollOver_ = 0;
};
