#pragma once
// A plain image on the render device: made from a pack record's tiles or
// DXT5 file, from an image file in memory, or empty for the program to fill
// (glyph pages, parts of larger images). Drawn through the canvas's sprite.
#include <cstdint>

#include "Core/Pack/PackRecord.h"
#include "Core/Texture/TextureCommon.h"
#include "Platform/Render/Texture.h"

class ByteBuffer;
class DXCanvas;

class DXTextureCL : public LoadableTexture {
public:
  // A texture of the pack image `record` (copied), or with id 0 and an empty
  // record one that the program fills itself.
  DXTextureCL(ICanvas* canvas, const PackRecord& record);
  explicit DXTextureCL(ICanvas* canvas);
  ~DXTextureCL() override;

  void SetId(uint32_t id) override { id_ = id; }
  bool LoadFromFile(const char* fileName, uint32_t format, ByteBuffer* buffer) override;
  bool LoadById(uint32_t id, uint32_t format, ByteBuffer* buffer) override;
  bool CreateFromMemory(const void* bytes, uint32_t size, uint32_t format) override;
  bool CreateTextureM(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                      bool usePool) override;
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
  int32_t GetTextureWidth() override { return int32_t(pooledWidth_); }
  int32_t GetTextureHeight() override { return int32_t(pooledHeight_); }
  void SetStoredSize(uint32_t width, uint32_t height) override;
  bool Lock(int32_t top, int32_t left, int32_t bottom, int32_t right, void** pixels, uint32_t flags,
            int32_t* pitch) override;
  bool LockAll(void** pixels, uint32_t flags) override;
  void Unlock() override;
  bool IsPointIn(int32_t x, int32_t y) override;
  bool HitTest(int32_t x, int32_t y) override;
  bool SaveAsTGA(const char* path) override;
  bool SaveAsBMP(const char* path) override;
  bool SaveAsJPG(const char* path) override;
  bool SaveAsPNG(const char* path) override;
  bool SaveAsDDS(const char* path) override;
  Gfx::TexturePtr GetD3DTexture() override { return texture_; }
  Gfx::TexturePtr GetSurface() override { return texture_; }
  uint32_t GetFormat() override { return texture_ ? uint32_t(texture_->GetFormat()) : 0; }
  ICanvas* GetCanvas() override { return canvas_; }
  void SetWidth(uint32_t width) override { width_ = width & 0xFFFF; }
  void SetHeight(uint32_t height) override { height_ = height & 0xFFFF; }
  int32_t MakeTinyToImage(TileSplitter* splitter) override;

  // Size of the texture behind a tiled image of this stored size: 16, 32,
  // 64 or 128.
  static uint32_t RoundTextureSize(uint32_t v) noexcept;
  // The process-wide decode buffer of plain textures (draw thread).
  static ByteBuffer& DecodeBuffer();
  const PackRecord& Record() const noexcept { return record_; }
  bool IsPooled() const noexcept { return pooled_; }

private:
  void Release();
  bool DrawAt(float x, float y, const Gfx::Rect* source, uint32_t colour, bool cull);
  bool Culled(int32_t x, int32_t y);
  void TakeRecordGeometry();
  // Keeps the made texture's description; a size not yet set is taken from it.
  void TakeTextureSize();
  // Locks level 0 (all of it without a rectangle); a failure is logged.
  bool LockRect(const Gfx::Rect* rect, void** pixels, uint32_t flags, int32_t* pitch);
  int32_t BuildDxt5();
  int32_t BuildTiles();

  ICanvas* canvas_ = nullptr;
  // The canvas class behind canvas_ (null for other canvases): reached on
  // every draw, so looked up once.
  DXCanvas* dxCanvas_ = nullptr;
  Gfx::TexturePtr texture_;
  Gfx::TextureDesc desc_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t pool_ = 1;
  PackRecord record_;
  bool pooled_ = false;
  uint32_t pooledWidth_ = 0;
  uint32_t pooledHeight_ = 0;
  uint32_t storedWidth_ = 0;
  uint32_t storedHeight_ = 0;
};
