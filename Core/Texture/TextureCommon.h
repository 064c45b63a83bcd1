#pragma once
// What every texture kind keeps alike: its id, the offset it draws at and
// the logic time of its last use (for the caches' release by age).
#include <atomic>
#include <cstdint>

#include "Core/Canvas/ITexture.h"

class TextureCommon : public ITexture {
public:
  uint32_t GetId() override { return id_; }
  void SetOffset(int32_t x, int32_t y) override;
  void GetOffset(int32_t* x, int32_t* y) override;
  void Touch() override;
  uint32_t GetLastUse() override { return lastUse_; }

protected:
  explicit TextureCommon(uint32_t id = 0, int32_t offsetX = 0, int32_t offsetY = 0) noexcept
      : id_(id), offsetX_(offsetX), offsetY_(offsetY) {}

  uint32_t id_;
  int32_t offsetX_;
  int32_t offsetY_;
  uint32_t lastUse_ = 0;
};

// A texture built from pack bytes the loader reads for it: it owns the
// handle of those bytes until it gives them back.
class LoadableTexture : public TextureCommon {
public:
  ~LoadableTexture() override;

  void SetLoadHandle(ImageLoadHandle* handle) override;
  ImageLoadHandle* GetLoadHandle() override { return loadHandle_.load(); }
  bool IsLoaded() override { return loaded_; }

protected:
  using TextureCommon::TextureCommon;
  void DropLoadHandle();

  // Written once by the loader thread, read by the draw thread.
  std::atomic<ImageLoadHandle*> loadHandle_{nullptr};
  bool loaded_ = false;
};
