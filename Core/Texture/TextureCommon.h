#pragma once
// What every texture kind keeps alike: its id, the offset it draws at and
// the logic time of its last use (for the caches' release by age).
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
