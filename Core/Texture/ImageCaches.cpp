#include "Core/Texture/ImageCaches.h"

#include "Core/Canvas/DXCanvas.h"
#include "Core/Texture/DXAnimTextureCL.h"
#include "Core/Texture/RenderStatistics.h"
#include "Core/Texture/TextureFactory.h"
#include "Core/Util/LogicClock.h"
#include "PackDataServer/FileHashRecord.h"

namespace {
constexpr uint32_t kRunTimeIds = 2000000000u;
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
  if (anim)
    id -= id % 100;
  GetRenderStatistics().CountLookup();
  if (GetResourceBucket(id) >= ImageIdTable::kBuckets)
    return {};
  if (imageMode_ == 1) {
    if (auto it = recent_.find(id); it != recent_.end())
      return it->second;
    if (auto it = older_.find(id); it != older_.end()) {
      recent_[id] = it->second;
      return it->second;
    }
    RDSmartPtr<ITexture> made = Make(id, anim);
    if (made)
      recent_[id] = made;
    return made;
  }
  ImageIdTable::Node** slot = table_.FindSlot(id);
  if (!slot)
    return {};
  if (*slot) {
    table_.MoveToHead(*slot);
    return (*slot)->texture;
  }
  RDSmartPtr<ITexture> made = Make(id, anim);
  if (made)
    table_.Insert(slot, id, made);
  return made;
}

void GameImageCache::Upkeep() {
  if (imageMode_ == 1) {
    older_ = recent_;
    recent_.clear();
    return;
  }
  const uint32_t n = table_.ListCount();
  uint32_t remove = 0;
  if (n > 10000)
    remove = 2000;
  else if (n > 8000)
    remove = 800;
  else if (n > 6000)
    remove = 100;
  else if (n > 4000)
    remove = 50;
  for (uint32_t i = 0; i < remove && table_.Tail(); ++i)
    table_.Remove(table_.Tail());
}

void GameImageCache::InstallBucket(const ImageHashData& bucket) {
  table_.InstallBucketIds(bucket.bucket, bucket.ids, bucket.count);
  if (bucket.count > 0)
    table_.Clear();
}

void GameImageCache::InstallTable(const ImageTableData& table) {
  for (uint32_t b = 0; b < ImageIdTable::kBuckets; ++b)
    table_.InstallBucketIds(b, table.ids[b], table.counts[b]);
}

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

RDSmartPtr<ITexture> TextureCanvasDraw::MakeLoaded(uint32_t id, ITexture* hint) {
  RDSmartPtr<ITexture> texture = CreateTextureById(id, canvas_, hint != nullptr);
  if (!texture || !texture->LoadById(id, 0, nullptr))
    return {};
  texture->Touch();
  return texture;
}

RDSmartPtr<ITexture> TextureCanvasDraw::GetTexture(uint32_t id, ITexture* hint, int32_t useTable) {
  if (id == 0 || id >= kRunTimeIds || DeviceLost())
    return {};
  GetRenderStatistics().CountLookup();
  if (!useTable)
    return MakeLoaded(id, hint);
  if (imageMode_ == 1) {
    if (auto it = recent_.find(id); it != recent_.end())
      return it->second;
    if (auto it = older_.find(id); it != older_.end()) {
      it->second->Touch();
      recent_[id] = it->second;
      return it->second;
    }
    RDSmartPtr<ITexture> made = MakeLoaded(id, hint);
    if (made)
      recent_[id] = made;
    return made;
  }
  ImageIdTable::Node** slot = table_.FindSlot(id);
  if (!slot)
    return {};
  if (*slot) {
    (*slot)->texture->Touch();
    table_.MoveToHead(*slot);
    return (*slot)->texture;
  }
  RDSmartPtr<ITexture> made = MakeLoaded(id, hint);
  if (made)
    table_.Insert(slot, id, made);
  return made;
}

void TextureCanvasDraw::RotateCache() {
  older_ = recent_;
  recent_.clear();
}

void TextureCanvasDraw::Upkeep() {
  const uint32_t now = GetLogicClock();
  if (imageMode_ == 1) {
    if (now - lastRotation_ > 3000) {
      lastRotation_ = now;
      RotateCache();
    }
  } else if (now - lastUpkeep_ > 1000 || table_.ListCount() > 4000) {
    lastUpkeep_ = now;
    const uint32_t budget = Budget(table_.ListCount());
    // The tail is looked at `budget` times; a texture drawn within the last
    // 3 s stays (and the look is spent all the same).
    for (uint32_t i = 0; i < budget && table_.Tail(); ++i) {
      ImageIdTable::Node* tail = table_.Tail();
      if (now - tail->texture->GetLastUse() > 3000)
        table_.Remove(tail);
    }
  }
  RenderStatistics& stats = GetRenderStatistics();
  stats.cacheListSize.store(int32_t(imageMode_ == 1 ? recent_.size() : table_.ListCount()), std::memory_order_relaxed);
  stats.frames.fetch_add(1, std::memory_order_relaxed);
  if (now - lastRollOver_ > 1000) {
    lastRollOver_ = now;
    stats.RollOver();
  }
  stats.ClearDrawCounts();
}

void TextureCanvasDraw::End() {
  CanvasDraw::End();
  Upkeep();
}

void TextureCanvasDraw::InstallBucket(const ImageHashData& bucket) {
  table_.InstallBucketIds(bucket.bucket, bucket.ids, bucket.count);
}

void TextureCanvasDraw::InstallTable(const ImageTableData& table) {
  for (uint32_t b = 0; b < ImageIdTable::kBuckets; ++b)
    table_.InstallBucketIds(b, table.ids[b], table.counts[b]);
}
