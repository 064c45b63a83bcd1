#pragma once
// A button that, while in its normal state, cycles through a row of
// pictures: frame (draws / ticks per frame) mod frame count from its first
// image id, each frame lasting ten draws. Hovered, pressed, disabled or
// without a frame count it draws as a plain button.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DButtonCL.h"

class RDWnd2DAniButtonCL : public RDWnd2DButtonCL {
public:
  static constexpr int32_t kTicksPerFrame = 10;

  RDWnd2DAniButtonCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y,
                     int32_t width, int32_t height, uint32_t style, uint32_t firstFrame);
  ~RDWnd2DAniButtonCL() override = default;

  void SetFrameCount(int32_t count) { aniFrameCount_ = count < 0 ? 0 : count; }
  int32_t GetFrameCount() const { return aniFrameCount_; }
  int32_t GetDrawCount() const { return aniTick_; }
  bool DrawM(ICanvas* canvas) override;

private:
  uint32_t aniImageBase_ = 0;
  int32_t aniTick_ = 0;
  int32_t aniTicksPerFrame_ = kTicksPerFrame;
  int32_t aniFrameCount_ = 0;
};
