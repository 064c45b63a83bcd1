#pragma once
// The drawing interface of the whole client. Drawing operations run on the
// game thread and record commands; operations marked "device" act on the
// device and belong to the draw thread.
#include <cstdint>
#include <string>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

class IRDFont;
class IRDLostDeviceReceiver;
class IRDRenderToImage;
class DXPixelShader;
class RenderTargetImage;
class VertexShaderObject;
struct FileHashRecord;

// What an image file's header says about it; all zero when it cannot be read.
struct ImageFileInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint32_t mipLevels = 0;
  uint32_t format = 0;
  uint32_t resourceType = 0;
  uint32_t fileFormat = 0;
};

class ICanvas {
public:
  virtual ~ICanvas() = default;
  virtual int32_t Init(int32_t imageMode) = 0;
  virtual int32_t BeginFrame(uint32_t clear, uint32_t colour) = 0;
  virtual int32_t EndFrame() = 0;
  virtual void SpriteBegin() = 0;
  virtual void SpriteEnd() = 0;
  virtual int32_t DeviceSpriteBegin() = 0; // device
  virtual int32_t DeviceSpriteEnd() = 0;   // device
  virtual void SpriteFlush() = 0;
  virtual bool DrawTextureRect(int32_t x, int32_t y, const CanvasRect* source, RDSmartPtr<ITexture> texture,
                               uint32_t colour) = 0;
  virtual bool DrawTexture(int32_t x, int32_t y, RDSmartPtr<ITexture> texture, uint32_t colour, int32_t frame) = 0;
  virtual bool DrawImageRect(int32_t x, int32_t y, const CanvasRect* source, uint32_t id) = 0;
  virtual bool DrawImageEx(int32_t x, int32_t y, uint32_t id, uint32_t colour, int32_t frame) = 0;
  virtual bool DrawImage(int32_t x, int32_t y, uint32_t id, int32_t ignored) = 0;
  virtual void SetOrigin(int32_t x, int32_t y) = 0;
  virtual void GetOrigin(int32_t* x, int32_t* y) = 0;
  virtual void MoveOrigin(int32_t dx, int32_t dy) = 0;
  virtual void SetLogicSize(int32_t width, int32_t height) = 0;
  virtual void GetScreenSize(int32_t* width, int32_t* height) = 0;
  // Resets the device to the new back-buffer size and mode at once (the
  // draw thread rebuilds its targets after its next frame). 1.
  virtual int32_t ChangeDevice(int32_t width, int32_t height, int32_t windowed) = 0;
  virtual void SelectFont(const char* name) = 0;
  virtual std::string GetFontName() = 0;
  virtual IRDFont* GetCurrentFont() = 0;
  virtual IRDFont* FindFont(const char* name) = 0;
  virtual void SetScaleEnabled(int32_t on) = 0;
  virtual void DrawTextRect(int32_t x, int32_t y, const CanvasRect* box, const char* text, uint32_t colour,
                            uint32_t format) = 0;
  virtual void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) = 0;
  virtual void DrawTextWideRect(int32_t byteLength, int32_t units, int32_t x, int32_t y, const CanvasRect* box,
                                const uint16_t* text, uint32_t colour, uint32_t format) = 0;
  virtual void DrawTextAsWide(int32_t x, int32_t y, const char* text, uint32_t colour) = 0;
  virtual void DrawTextWide(int32_t byteLength, int32_t units, int32_t x, int32_t y, const uint16_t* text,
                            uint32_t colour) = 0;
  virtual int32_t GetFontHeight() { return 0; }
  virtual int32_t GetTextWidth(const char* text) { return 0; }
  virtual int32_t ReservedA() { return 0; }
  virtual void SetFontGrow(int32_t on) = 0;
  virtual int32_t GetFontGrow() = 0;
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) = 0;
  virtual void AddLostDeviceReceiver(IRDLostDeviceReceiver* receiver) {}
  virtual void RemoveLostDeviceReceiver(IRDLostDeviceReceiver* receiver) {}
  virtual RDSmartPtr<ITexture> GetTexture(uint32_t id) { return {}; }
  virtual RDSmartPtr<ITexture> GetDrawTexture(uint32_t id) { return {}; }
  virtual ImageFileInfo GetImageInfoFromFile(const char* path) = 0;
  virtual RDSmartPtr<ITexture> CreateTexture(uint32_t id) { return {}; }
  virtual RDSmartPtr<ITexture> CreateTextureFromFile(const char* path, uint32_t format) { return {}; }
  virtual int32_t IsImageAvailable(uint32_t id) { return 0; }
  virtual void SetScale(float sx, float sy) {}
  virtual void SetScaleRotation(float sx, float sy, float angle) {}
  virtual float GetScaleX() { return 1.0f; }
  virtual float GetScaleY() { return 1.0f; }
  virtual float GetDrawScaleX() { return 1.0f; }
  virtual float GetDrawScaleY() { return 1.0f; }
  virtual void SetAsyncTextureLoad(int32_t on) = 0;
  virtual void SetRotation(float angle) {}
  virtual float GetRotation() { return 0.0f; }
  virtual void SetSpriteCenter(float x, float y, float z) = 0;
  virtual const float* GetSpriteCenter() = 0;
  virtual const float* GetDrawSpriteCenter() = 0;
  virtual void SetUserValue(int32_t value) {}
  virtual int32_t GetUserValue() { return 0; }
  virtual void SetSpriteFlags(uint32_t flags) {}
  virtual uint32_t GetSpriteFlags() { return 0; }
  virtual void SetUserValue2(int32_t value) {}
  virtual int32_t GetUserValue2() { return 1; }
  virtual void LoadAnimSetting(const char* path) {}
  virtual int32_t IsAnim(uint32_t id) { return 0; }
  virtual int32_t GetAnimInterval(int32_t id) { return 0; }
  virtual void FillRectYX(int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t colour) {}
  virtual void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {}
  virtual void DrawRect(int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t colour) {}
  virtual void PushRenderState(uint32_t state, uint32_t value) {}
  virtual void PopRenderState(uint32_t state) {}
  virtual void LoadFonts() {} // device
  virtual void ReservedB(int32_t, int32_t, int32_t, int32_t) {}
  virtual void ReservedC(int32_t, int32_t, int32_t, int32_t) {}
  virtual void SetTextOutlineColour(uint32_t colour) {}
  virtual uint32_t GetTextOutlineColour() { return 0xFF000000u; }
  virtual IRDRenderToImage* CreateRenderToImage(int32_t width, int32_t height) { return nullptr; } // device
  virtual void IncrementCounter() {}
  virtual void DecrementCounter() {}
  virtual int32_t GetCounter() { return 0; }
  virtual void SetAlphaBlend(int32_t on) = 0;
  // device: one polyline of `count` points (x, y pairs).
  virtual void DrawPolyline(const float* points, uint32_t count, const uint32_t* colour, int32_t width) = 0;
  virtual void SetVertexShader(VertexShaderObject* shader) = 0; // device
  virtual void SetPixelShader(DXPixelShader* shader) = 0;
  virtual void SetShaderFloat(const char* name, float value) = 0;
  virtual void SetShaderVector(const char* name, const float* value) = 0;
  virtual void ApplyDayLight() = 0;
  virtual Gfx::TexturePtr GetPooledTexture(int32_t width, int32_t height) = 0;
  virtual void ReleasePooledTexture(const Gfx::TexturePtr& texture, int32_t width, int32_t height) = 0;
  virtual void CommandBufferFlush() = 0;
  virtual void SetSceneImage(RenderTargetImage** holder) = 0;
  virtual void DrawImageFile(int32_t x, int32_t y, uint32_t colour, const char* path) = 0;
  virtual void DrawImageFileRect(int32_t x, int32_t y, uint32_t colour, RecordRect source, const char* path) = 0;
  virtual void SaveSurface(uint32_t surfaceId, const char* path, const char* text) = 0;
  virtual const uint16_t* ToWideChars(const uint8_t* text, int32_t* units, int32_t byteLength) = 0;
  virtual void SetFontSpacing(int32_t pixels) = 0;
  virtual int32_t GetLogicWidth() = 0;
  virtual int32_t GetLogicHeight() = 0;
  virtual int32_t DrawStandaloneFrame() = 0;
  virtual void UpdataImageHashTable(uint32_t bucket, const FileHashRecord* entries, uint32_t count) = 0;
  virtual void RequestImagePack(uint32_t id) = 0;
  // The spacing the last SetFontSpacing gave every font (0 until then), so
  // that a caller that changes it for a while can put it back.
  virtual int32_t GetFontSpacing() { return 0; }
  // The image draws between these two make a layer that changes little from
  // one frame to the next (the ground), placed by the current origin: the
  // draw side may keep its picture and draw it again only where the view
  // moved or one of its images changed. The pixels are the same either way.
  virtual void BeginStaticLayer(uint32_t key) {}
  virtual void EndStaticLayer(uint32_t key) {}
};
