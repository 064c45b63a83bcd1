/*
 * Keeps textures by id for the two sides of the canvas, making one on the first request and
 * handing out the same one afterwards. Both caches go through FindOrMake, which uses the two maps
 * when the image mode is 1 and otherwise the id table with its recency list. Upkeep then drops
 * textures from the old end, by count in the game side's table and by last use in the draw side's.
 * A dropped texture lives on while another pointer still holds it.
 */
#include "Core/Texture/ImageCaches.h"

#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/ImageIds.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/Texture/DXAnimTextureCL.h"
#include "Core/Texture/RenderStatistics.h"
#include "Core/Texture/TextureFactory.h"
#include "Core/Util/LogicClock.h"

namespace {

// The cached texture of `id`, or one made by `make` and kept; null when the
// table has no place for the id. `reuse` sees a texture found again in the
// older map or the table, before it moves up.
template <class Make, class Reuse>
RDSmartPtr<ITexture> FindOrMake(ImageCacheStore& store, bool imageMode, uint32_t id, Make make, Reuse reuse) {
  if (imageMode) {
    if (auto it = store.recent.find(id); it != store.recent.end())
      return it->second;
    // A hit in the older map is copied up, so it survives the next rotation; a texture not asked
    // for between two rotations falls out at the second.
    if (auto it = store.older.find(id); it != store.older.end()) {
      reuse(*it->second);
      store.recent[id] = it->second;
      return it->second;
    }
    RDSmartPtr<ITexture> made = make();
    if (made)
      store.recent[id] = made;
    return made;
  }
  ImageIdTable::Node** slot = store.table.FindSlot(id);
  if (!slot)
    return {};
  if (*slot) {
    reuse(*(*slot)->texture);
    store.table.MoveToHead(*slot);
    return (*slot)->texture;
  }
  // The slot found above is written after make returns, so make must not replace this id's bucket.
  RDSmartPtr<ITexture> made = make();
  // A failed make is not remembered: the next lookup of the id tries again.
  if (made)
    store.table.Insert(slot, id, made);
  return made;
}
} // namespace

void ImageCacheStore::Rotate() {
  // The previous older map is overwritten here, which releases the textures that were not copied
  // up into the recent one.
  older = recent;
  recent.clear();
}

void ImageCacheStore::InstallTable(const ImageTableData& data) {
  // Fresh slots start empty, so textures cached earlier are no longer found by id, though their
  // nodes stay in the list until they are removed.
  for (uint32_t b = 0; b < ImageIdTable::kBuckets; ++b)
    table.InstallBucketIds(b, data.ids[b], data.counts[b]);
}

// ---- game side ------------------------------------------------------------

RDSmartPtr<ITexture> GameImageCache::Make(uint32_t id, bool anim) {
  if (anim)
    return RDSmartPtr<ITexture>(new DXAnimTextureCL(canvas_, id));
  return CreateTextureById(id, canvas_, true);
}

RDSmartPtr<ITexture> GameImageCache::Get(uint32_t id) {
  if (id == 0)
    return {};
  const bool anim = canvas_ && canvas_->IsAnim(id);
  // Frames of an animation share the entry of their base id: 1234567 becomes 1234500.
  if (anim)
    id -= id % 100;
  GetRenderStatistics().CountLookup();
  // The bucket range is checked in both modes, so an id outside it gets no image even when the
  // maps would serve it.
  if (GetResourceBucket(id) >= ImageIdTable::kBuckets)
    return {};
  return FindOrMake(
      store_, imageMode_ == 1, id, [&] { return Make(id, anim); }, [](ITexture&) {});
}

void GameImageCache::Upkeep() {
  if (imageMode_ == 1) {
    store_.Rotate();
    return;
  }
  // Trims a step per call instead of all at once: 9000 nodes lose 800 and leave 8200, and at 4000
  // or fewer nothing goes. Age is not looked at.
  const uint32_t n = store_.table.ListCount();
  uint32_t remove = 0;
  if (n > 10000)
    remove = 2000;
  else if (n > 8000)
    remove = 800;
  else if (n > 6000)
    remove = 100;
  else if (n > 4000)
    remove = 50;
  for (uint32_t i = 0; i < remove && store_.table.Tail(); ++i)
    store_.table.Remove(store_.table.Tail());
}

void GameImageCache::InstallBucket(const ImageHashData& bucket) {
  store_.table.InstallBucketIds(bucket.bucket, bucket.ids, bucket.count);
  // The nodes hold textures made for the old bucket, which the new slots do not lead to.
  if (bucket.count > 0)
    store_.table.Clear();
}

void GameImageCache::InstallTable(const ImageTableData& table) { store_.InstallTable(table); }

// ---- draw side ------------------------------------------------------------

TextureCanvasDraw::TextureCanvasDraw(DXCanvas* canvas, int32_t imageMode) : CanvasDraw(canvas), imageMode_(imageMode) {
  SetTextureMaker([this](uint32_t id, bool proxy) { return CreateTextureById(id, canvas_, proxy); });
}

uint32_t TextureCanvasDraw::Budget(uint32_t nodes) noexcept {
  if (nodes > 6000)
    return 1500;
  if (nodes > 5000)
    return 600;
  if (nodes > 4000)
    return 400;
  if (nodes > 3000)
    return 200;
  if (nodes > 2000)
    return 50;
  if (nodes > 1000)
    return 20;
  return 0;
}

// The hint is only tested for null, to choose the kind of texture; its contents are not used. A
// texture that fails to load is dropped, so the cache never keeps an unloaded one.
RDSmartPtr<ITexture> TextureCanvasDraw::MakeLoaded(uint32_t id, ITexture* hint) {
  RDSmartPtr<ITexture> texture = CreateTextureById(id, canvas_, hint != nullptr);
  if (!texture || !texture->LoadById(id, 0, nullptr))
    return {};
  texture->Touch();
  return texture;
}

RDSmartPtr<ITexture> TextureCanvasDraw::GetTexture(uint32_t id, ITexture* hint, int32_t useTable) {
  if (id == 0 || IsRunTimeImageId(id) || DeviceLost())
    return {};
  GetRenderStatistics().CountLookup();
  // Without the table the texture is not cached, and the caller's pointer decides how long it
  // lives.
  if (!useTable)
    return MakeLoaded(id, hint);
  // Found again, a texture counts as used: the upkeep releases by age.
  return FindOrMake(
      store_, imageMode_ == 1, id, [&] { return MakeLoaded(id, hint); }, [](ITexture& t) { t.Touch(); });
}

void TextureCanvasDraw::RotateCache() { store_.Rotate(); }

void TextureCanvasDraw::Upkeep() {
  const uint32_t now = GetLogicClock();
  if (imageMode_ == 1) {
    if (now - lastRotation_ > 3000) {
      lastRotation_ = now;
      RotateCache();
    }
  } else if (now - lastUpkeep_ > 1000 || store_.table.ListCount() > 4000) {
    lastUpkeep_ = now;
    // With 2500 nodes this gives 50 looks, at most once a second; with 4500 it gives 400 on every
    // call, as a list above 4000 does not wait for the second to pass.
    const uint32_t budget = Budget(store_.table.ListCount());
    // The tail is looked at `budget` times; a texture drawn within the last
    // 3 s stays (and the look is spent all the same).
    for (uint32_t i = 0; i < budget && store_.table.Tail(); ++i) {
      // A tail that stays is met again on each remaining pass, so the first recently used texture
      // ends the releases of this run.
      ImageIdTable::Node* tail = store_.table.Tail();
      if (now - tail->texture->GetLastUse() > 3000)
        store_.table.Remove(tail);
    }
  }
}

void TextureCanvasDraw::CountFrame() {
  RenderStatistics& stats = GetRenderStatistics();
  // Relaxed order is enough for counters that guard no other data. In image mode the older map is
  // not counted.
  stats.cacheListSize.store(int32_t(imageMode_ == 1 ? RecentCount() : store_.table.ListCount()),
                            std::memory_order_relaxed);
  stats.frames.fetch_add(1, std::memory_order_relaxed);
}

void TextureCanvasDraw::RollOverStatistics() {
  RenderStatistics& stats = GetRenderStatistics();
  const uint32_t now = GetLogicClock();
  if (now - lastRollOver_ > 1000) {
    lastRollOver_ = now;
    stats.RollOver();
  }
  stats.ClearDrawCounts();
}

void TextureCanvasDraw::CountFillDraw() { GetRenderStatistics().CountDraw(0); }

void TextureCanvasDraw::InstallBucket(const ImageHashData& bucket) {
  // Unlike the game side, the list is kept here: nodes of the old bucket lose their slots and
  // leave through Upkeep by age.
  store_.table.InstallBucketIds(bucket.bucket, bucket.ids, bucket.count);
}

void TextureCanvasDraw::InstallTable(const ImageTableData& table) { store_.InstallTable(table); }
