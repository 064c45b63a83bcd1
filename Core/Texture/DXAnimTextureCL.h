#pragma once
// An animation: the images base id + 1 to base id + 99 that exist, shown one
// after another, one step per elapsed frame interval of the logic clock (at
// most one step per draw).
#include <cstdint>
#include <vector>

#include "Core/Texture/IAnimTexture.h"
#include "Core/Texture/TextureCommon.h"

class DXAnimTextureCL : public TextureCommon, public IAnimTexture {
public:
  // Builds the frames at once, as proxy images.
  DXAnimTextureCL(ICanvas* canvas, uint32_t baseId);

  bool LoadById(uint32_t, uint32_t, ByteBuffer*) override { return false; }
  bool CreateFromMemory(const void*, uint32_t, uint32_t) override { return false; }
  bool CreateTextureM(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool) override;
  bool DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t frame) override;
  bool DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t frame) override;
  bool Draw(int32_t x, int32_t y, uint32_t colour, int32_t frame) override;
  bool DrawWhite(int32_t x, int32_t y, int32_t frame) override;
  void DrawRegion(int32_t x, int32_t y, uint32_t colour, int32_t left, int32_t top, int32_t width, int32_t height,
                  int32_t frame) override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  int32_t GetImageWidth() override;
  int32_t GetImageHeight() override;
  bool Lock(int32_t top, int32_t left, int32_t bottom, int32_t right, void** pixels, uint32_t flags,
            int32_t* pitch) override;
  bool LockAll(void** pixels, uint32_t flags) override;
  void Unlock() override;
  IAnimTexture* GetAnimTexture() override { return this; }
  bool IsPointIn(int32_t x, int32_t y) override;
  bool HitTest(int32_t x, int32_t y) override;
  ICanvas* GetCanvas() override { return canvas_; }
  void SetWidth(uint32_t) override {}
  void SetHeight(uint32_t) override {}

  int32_t GetFrameCounter() override { return int32_t(frameCounter_); }
  void SetFrameCounter(int32_t counter) override { frameCounter_ = uint32_t(counter); }
  int32_t GetFrameCount() override { return int32_t(frames_.size()); }
  int32_t GetFrameInterval() override { return frameInterval_; }
  void SetFrameInterval(int32_t interval) override { frameInterval_ = interval; }
  RDSmartPtr<ITexture>& GetFrame(RDSmartPtr<ITexture>& out, int32_t index) override;

private:
  // The frame a draw with frame offset `offset` shows, after the clock step.
  ITexture* CurrentFrame(int32_t offset);
  ITexture* FirstFrame() { return frames_.empty() ? nullptr : frames_.front().get(); }

  ICanvas* canvas_ = nullptr;
  std::vector<RDSmartPtr<ITexture>> frames_;
  int32_t frameInterval_ = 0;
  uint32_t lastSwitch_ = 0;
  uint32_t frameCounter_ = 0;
  bool proxyFrames_ = true;
};
