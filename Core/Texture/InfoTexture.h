#pragma once
// The game thread's image: the facts of its pack record (sizes, offsets,
// format, where its bytes lie). It draws by recording draw records into the
// canvas's current command buffer and answers pixel hit tests by reading the
// image's bytes itself, into CPU-only images; it never touches the device.
#include <cstdint>

#include "Core/Memory/MemoryNewBase.h"
#include "Core/Texture/TextureCommon.h"
#include "Platform/Render/Texture.h"

class PackRecord;

class InfoTexture : public TextureCommon, public MemoryNewBase {
public:
  InfoTexture(const PackRecord& record, ICanvas* canvas);
  ~InfoTexture() override;

  using MemoryNewBase::operator new;
  using MemoryNewBase::operator delete;

  void SetId(uint32_t id) override { id_ = id; }
  bool LoadById(uint32_t id, uint32_t format, ByteBuffer* buffer) override;
  bool CreateFromMemory(const void* bytes, uint32_t size, uint32_t format) override;
  bool CreateTextureM(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                      bool usePool) override;
  bool DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t frame) override;
  bool DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t frame) override;
  bool Draw(int32_t x, int32_t y, uint32_t colour, int32_t frame) override;
  bool DrawWhite(int32_t x, int32_t y, int32_t frame) override;
  void DrawRegion(int32_t, int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  int32_t GetWidth() override { return int32_t(width_); }
  int32_t GetHeight() override { return int32_t(height_); }
  int32_t GetImageWidth() override { return int32_t(width_); }
  int32_t GetImageHeight() override { return int32_t(height_); }
  int32_t GetTextureWidth() override { return int32_t(storedWidth_); }
  int32_t GetTextureHeight() override { return int32_t(storedHeight_); }
  bool Lock(int32_t top, int32_t left, int32_t bottom, int32_t right, void** pixels, uint32_t flags,
            int32_t* pitch) override;
  bool LockAll(void**, uint32_t) override { return false; }
  void Unlock() override;
  bool IsPointIn(int32_t x, int32_t y) override;
  bool HitTest(int32_t x, int32_t y) override;
  uint32_t GetFormat() override { return format_; }
  ICanvas* GetCanvas() override { return nullptr; }
  void SetWidth(uint32_t width) override { width_ = width & 0xFFFF; }
  void SetHeight(uint32_t height) override { height_ = height & 0xFFFF; }
  bool IsProxy() override { return true; }
  virtual float ReservedB() { return 0.0f; }
  virtual float ReservedC() { return 0.0f; }

  // The process-wide buffers of hit tests (game thread).
  static ByteBuffer& DecodeBuffer();
  static ByteBuffer& ScratchBuffer();

private:
  bool Culled(int32_t x, int32_t y);
  // Records the draw of the whole image (no source) or of a part of it.
  bool RecordDraw(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour);
  bool HitTestPackTiles(int32_t u, int32_t v);
  bool HitTestHitTexture(int32_t u, int32_t v, uint32_t alphaMask);
  bool MakePackHitTexture();
  // The record's bytes read and decoded into DecodeBuffer(); null when they
  // cannot be had.
  const uint8_t* ReadDecoded(const PackRecord& r);

  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t storedWidth_ = 0;
  uint32_t storedHeight_ = 0;
  uint8_t compression_ = 0;
  uint8_t containerNumber_ = 0;
  bool secondFolder_ = false;
  uint32_t dataOffset_ = 0;
  uint32_t rawSize_ = 0;
  uint32_t packedSize_ = 0;
  uint16_t version_ = 0;
  uint32_t format_ = 0;
  int32_t embeddedOffset_ = -1;
  uint32_t embeddedSize_ = 0;
  ICanvas* canvas_ = nullptr;
  Gfx::TexturePtr hitTexture_;
};
