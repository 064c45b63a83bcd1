#pragma once
// One large pack image held as several textures ("parts"): the pieces of a
// tiled image too large for one texture, or the part files of a multi-part
// DXT5 image. Drawn part by part.
#include <cstdint>
#include <vector>

#include "Core/Pack/PackRecord.h"
#include "Core/Texture/TextureCommon.h"

class DXMultiTextureCL : public LoadableTexture {
public:
  DXMultiTextureCL(ICanvas* canvas, const PackRecord& record);

  bool LoadById(uint32_t id, uint32_t format, ByteBuffer* buffer) override;
  bool CreateFromMemory(const void*, uint32_t, uint32_t) override { return false; }
  bool CreateTextureM(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool) override { return false; }
  bool DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t frame) override;
  bool DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t frame) override;
  bool Draw(int32_t x, int32_t y, uint32_t colour, int32_t frame) override;
  bool DrawWhite(int32_t x, int32_t y, int32_t frame) override;
  void DrawRegion(int32_t x, int32_t y, uint32_t colour, int32_t left, int32_t top, int32_t width, int32_t height,
                  int32_t frame) override;
  int32_t GetWidth() override { return int32_t(width_); }
  int32_t GetHeight() override { return int32_t(height_); }
  int32_t GetImageWidth() override { return int32_t(width_); }
  int32_t GetImageHeight() override { return int32_t(height_); }
  bool Lock(int32_t, int32_t, int32_t, int32_t, void**, uint32_t, int32_t*) override { return false; }
  bool LockAll(void**, uint32_t) override { return false; }
  void Unlock() override {}
  bool IsPointIn(int32_t x, int32_t y) override;
  bool HitTest(int32_t x, int32_t y) override;
  void AddPart(RDSmartPtr<ITexture> part) override;
  RDSmartPtr<ITexture>& GetPart(RDSmartPtr<ITexture>& out, int32_t index) override;
  int32_t GetPartCount() override { return int32_t(parts_.size()); }
  ICanvas* GetCanvas() override { return canvas_; }
  void SetWidth(uint32_t width) override { width_ = width & 0xFFFF; }
  void SetHeight(uint32_t height) override { height_ = height & 0xFFFF; }
  int32_t MakeTinyToImage(TileSplitter* splitter) override;

  static ByteBuffer& DecodeBuffer();

private:
  // Whether the point is inside the image and `test` holds for it on a part.
  bool AnyPart(int32_t x, int32_t y, bool (ITexture::*test)(int32_t, int32_t));
  int32_t BuildDxt5Parts();
  int32_t BuildTiledParts(TileSplitter& splitter);

  ICanvas* canvas_ = nullptr;
  PackRecord record_;
  std::vector<RDSmartPtr<ITexture>> parts_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};
