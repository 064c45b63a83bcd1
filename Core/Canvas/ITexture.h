#pragma once
// The image interface of the drawing code: every image the client shows is
// an ITexture held by RDSmartPtr. The canvas and the command interpreter
// draw through it; the texture implementations (plain, animated, tiled,
// proxy) supply the bodies.
#include <cstdint>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Thread/RDSmartPtr.h"
#include "Platform/Render/Texture.h"

class ICanvas;
class IAnimTexture;
class ByteBuffer;
class TileSplitter;

// Raw stored bytes of an image waiting to be built into a texture.
class ImageLoadHandle;

class ITexture : public RDSmartPointBaseCL {
public:
  ~ITexture() override = default;
  virtual uint32_t GetId() = 0;
  virtual bool LoadFromFile(const char* fileName, uint32_t format, ByteBuffer* buffer) { return false; }
  virtual bool LoadById(uint32_t id, uint32_t format, ByteBuffer* buffer) = 0;
  virtual bool CreateFromMemory(const void* bytes, uint32_t size, uint32_t format) = 0;
  virtual bool CreateTextureM(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                              uint32_t pool, bool usePool) = 0;
  virtual void ReservedA(uint32_t) {}
  virtual bool DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t frame) = 0;
  virtual bool DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t frame) = 0;
  virtual bool Draw(int32_t x, int32_t y, uint32_t colour, int32_t frame) = 0;
  virtual bool DrawWhite(int32_t x, int32_t y, int32_t frame) = 0;
  virtual void DrawRegion(int32_t x, int32_t y, uint32_t colour, int32_t left, int32_t top, int32_t width,
                          int32_t height, int32_t frame) = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t GetImageWidth() = 0;
  virtual int32_t GetImageHeight() = 0;
  virtual int32_t GetTextureWidth() { return 0; }
  virtual int32_t GetTextureHeight() { return 0; }
  virtual void SetStoredSize(uint32_t width, uint32_t height) {}
  virtual bool Lock(int32_t top, int32_t left, int32_t bottom, int32_t right, void** pixels, uint32_t flags,
                    int32_t* pitch) = 0;
  virtual bool LockAll(void** pixels, uint32_t flags) = 0;
  virtual void Unlock() = 0;
  // Called around every use of the texture for drawing or writing.
  virtual void BeginUse() {}
  virtual void EndUse() {}
  virtual IAnimTexture* GetAnimTexture() { return nullptr; }
  virtual bool IsPointIn(int32_t x, int32_t y) = 0;
  virtual bool HitTest(int32_t x, int32_t y) = 0;
  virtual void SetOffset(int32_t x, int32_t y) = 0;
  virtual void GetOffset(int32_t* x, int32_t* y) = 0;
  virtual void AddPart(RDSmartPtr<ITexture> part) {}
  virtual RDSmartPtr<ITexture>& GetPart(RDSmartPtr<ITexture>& out, int32_t index) {
    out = nullptr;
    return out;
  }
  virtual bool SaveAsTGA(const char* path) { return false; }
  virtual bool SaveAsBMP(const char* path) { return false; }
  virtual bool SaveAsJPG(const char* path) { return false; }
  virtual bool SaveAsPNG(const char* path) { return false; }
  virtual bool SaveAsDDS(const char* path) { return false; }
  virtual Gfx::TexturePtr GetD3DTexture() { return {}; }
  // Level 0 of the texture (the texture itself on this device).
  virtual Gfx::TexturePtr GetSurface() { return GetD3DTexture(); }
  virtual uint32_t GetFormat() { return 0; }
  virtual ICanvas* GetCanvas() = 0;
  virtual void SetWidth(uint32_t width) = 0;
  virtual void SetHeight(uint32_t height) = 0;
  virtual int32_t GetPartCount() { return 1; }
  virtual void SetId(uint32_t id) {}
  virtual bool IsProxy() { return false; }
  virtual void SetLoadHandle(ImageLoadHandle* handle) {}
  virtual ImageLoadHandle* GetLoadHandle() { return nullptr; }
  virtual bool IsLoaded() { return false; }
  // 1 when built (or nothing to build), 0 when there is no data.
  virtual int32_t MakeTinyToImage(TileSplitter* splitter) { return 0; }
  // Stores the logic clock as the last use.
  virtual void Touch() = 0;
  virtual uint32_t GetLastUse() = 0;
};
