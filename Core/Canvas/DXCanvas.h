#pragma once
// The canvas on the render device. Drawing operations run on the game thread
// and only record commands into the current buffer of the command buffer
// manager; the draw thread replays them through the interpreter.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasImageSupport.h"
#include "Core/Canvas/CanvasRect.h"
#include "Core/Canvas/DXCanvasDevice.h"
#include "Core/Canvas/DXDeviceParam.h"
#include "Core/Canvas/DrawThread.h"
#include "Core/Canvas/ICanvas.h"
#include "Platform/Render/RenderTypes.h"

class CanvasDraw;
class CanvasSurfaceSupport;
struct CommandBuffer;
class CommandBufferManager;
class OffScreenSurface;

class DXCanvas : public ICanvas, protected DrawThreadHost, protected IDXDeviceHost {
public:
  static constexpr int32_t kAnimTableSize = 100000;
  static constexpr int32_t kWideUnits = 16384;

  // A canvas without a window records commands but makes no device (tools
  // and tests of recording use it).
  DXCanvas(Wnd::MainWindow* window, int32_t fullScreen, int32_t width, int32_t height, int32_t multiThreadedDevice,
           int32_t useThread);
  ~DXCanvas() override;

  int32_t Init(int32_t imageMode) override;
  int32_t BeginFrame(uint32_t clear, uint32_t colour) override;
  int32_t EndFrame() override;
  void SpriteBegin() override;
  void SpriteEnd() override;
  int32_t DeviceSpriteBegin() override;
  int32_t DeviceSpriteEnd() override;
  void SpriteFlush() override;
  bool DrawTextureRect(int32_t x, int32_t y, const CanvasRect* source, RDSmartPtr<ITexture> texture,
                       uint32_t colour) override;
  bool DrawTexture(int32_t x, int32_t y, RDSmartPtr<ITexture> texture, uint32_t colour, int32_t frame) override;
  bool DrawImageRect(int32_t x, int32_t y, const CanvasRect* source, uint32_t id) override;
  bool DrawImageEx(int32_t x, int32_t y, uint32_t id, uint32_t colour, int32_t frame) override;
  bool DrawImage(int32_t x, int32_t y, uint32_t id, int32_t ignored) override;
  void SetOrigin(int32_t x, int32_t y) override;
  void GetOrigin(int32_t* x, int32_t* y) override;
  void MoveOrigin(int32_t dx, int32_t dy) override;
  void SetLogicSize(int32_t width, int32_t height) override;
  void GetScreenSize(int32_t* width, int32_t* height) override;
  void SelectFont(const char* name) override;
  std::string GetFontName() override;
  IRDFont* GetCurrentFont() override;
  IRDFont* FindFont(const char* name) override;
  void SetScaleEnabled(int32_t on) override;
  void DrawTextRect(int32_t x, int32_t y, const CanvasRect* box, const char* text, uint32_t colour,
                    uint32_t format) override;
  void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) override;
  void DrawTextWideRect(int32_t byteLength, int32_t units, int32_t x, int32_t y, const CanvasRect* box,
                        const uint16_t* text, uint32_t colour, uint32_t format) override;
  void DrawTextAsWide(int32_t x, int32_t y, const char* text, uint32_t colour) override;
  void DrawTextWide(int32_t byteLength, int32_t units, int32_t x, int32_t y, const uint16_t* text,
                    uint32_t colour) override;
  int32_t GetFontHeight() override { return 12; }
  int32_t GetTextWidth(const char* text) override;
  void SetFontGrow(int32_t on) override;
  int32_t GetFontGrow() override { return fontGrow_; }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override;
  void AddLostDeviceReceiver(IRDLostDeviceReceiver* receiver) override;
  void RemoveLostDeviceReceiver(IRDLostDeviceReceiver* receiver) override;
  RDSmartPtr<ITexture> GetTexture(uint32_t id) override;
  RDSmartPtr<ITexture> GetDrawTexture(uint32_t id) override;
  ImageFileInfo GetImageInfoFromFile(const char* path) override;
  int32_t IsImageAvailable(uint32_t id) override;
  void SetScale(float sx, float sy) override;
  void SetScaleRotation(float sx, float sy, float angle) override;
  float GetScaleX() override { return scaleX_; }
  float GetScaleY() override { return scaleY_; }
  float GetDrawScaleX() override;
  float GetDrawScaleY() override;
  void SetAsyncTextureLoad(int32_t on) override;
  void SetRotation(float angle) override;
  float GetRotation() override { return rotation_; }
  void SetSpriteCenter(float x, float y, float z) override;
  const float* GetSpriteCenter() override { return spriteCenter_.data(); }
  const float* GetDrawSpriteCenter() override;
  void SetUserValue(int32_t value) override { userValue_ = value; }
  int32_t GetUserValue() override { return userValue_; }
  void SetSpriteFlags(uint32_t flags) override { spriteFlags_ = flags; }
  uint32_t GetSpriteFlags() override { return spriteFlags_; }
  void SetUserValue2(int32_t value) override { userValue2_ = value; }
  int32_t GetUserValue2() override { return userValue2_; }
  void LoadAnimSetting(const char* path) override;
  int32_t IsAnim(uint32_t id) override;
  int32_t GetAnimInterval(int32_t id) override;
  void FillRectYX(int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t colour) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  // The records of FillRect for each rectangle in turn, written in one go
  // (a subclass's FillRect is not called): for hundreds of small fills a
  // frame, such as the mini map's markers, where a call per fill costs more
  // than its record.
  void FillRects(std::span<const CanvasFill> fills);
  void DrawRect(int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t colour) override;
  void PushRenderState(uint32_t state, uint32_t value) override;
  void PopRenderState(uint32_t state) override;
  void LoadFonts() override;
  void SetTextOutlineColour(uint32_t colour) override;
  uint32_t GetTextOutlineColour() override;
  void IncrementCounter() override { ++counter_; }
  void DecrementCounter() override { --counter_; }
  int32_t GetCounter() override { return counter_; }
  void SetAlphaBlend(int32_t on) override;
  void DrawPolyline(const float* points, uint32_t count, const uint32_t* colour, int32_t width) override;
  void SetVertexShader(VertexShaderObject* shader) override;
  void SetPixelShader(DXPixelShader* shader) override;
  void SetShaderFloat(const char* name, float value) override;
  void SetShaderVector(const char* name, const float* value) override;
  void ApplyDayLight() override;
  Gfx::TexturePtr GetPooledTexture(int32_t width, int32_t height) override;
  void ReleasePooledTexture(const Gfx::TexturePtr& texture, int32_t width, int32_t height) override;
  void CommandBufferFlush() override;
  void SetSceneImage(RenderTargetImage** holder) override;
  void DrawImageFile(int32_t x, int32_t y, uint32_t colour, const char* path) override;
  void DrawImageFileRect(int32_t x, int32_t y, uint32_t colour, RecordRect source, const char* path) override;
  void SaveSurface(uint32_t surfaceId, const char* path, const char* text) override;
  const uint16_t* ToWideChars(const uint8_t* text, int32_t* units, int32_t byteLength) override;
  void SetFontSpacing(int32_t pixels) override;
  void BeginStaticLayer(uint32_t key) override;
  void EndStaticLayer(uint32_t key) override;
  int32_t GetFontSpacing() override { return fontSpacing_; }
  int32_t GetLogicWidth() override { return device_.GetLogicWidth(); }
  int32_t GetLogicHeight() override { return device_.GetLogicHeight(); }
  int32_t DrawStandaloneFrame() override { return 0; }
  void UpdataImageHashTable(uint32_t bucket, const FileHashRecord* entries, uint32_t count) override;
  void RequestImagePack(uint32_t id) override {}
  RDSmartPtr<ITexture> CreateTexture(uint32_t id) override;
  RDSmartPtr<ITexture> CreateTextureFromFile(const char* path, uint32_t format) override;
  IRDRenderToImage* CreateRenderToImage(int32_t width, int32_t height) override;
  // Start-up: every bucket of the image-id table at once.
  void InstallImageTable(const ImageTableData& table);
  // The texture library's side of this canvas; null when none is installed.
  CanvasImageSupport* GetImageSupport() noexcept { return imageSupport_.get(); }
  int32_t GetImageMode() const noexcept { return imageMode_; }

  // Off-screen surfaces. Create and release run on the game thread and go
  // through the draw thread's control queue when there is one; Find is for
  // the draw thread.
  void CreateOffScreenSurface(uint32_t id, int32_t width, int32_t height, uint32_t flags);
  void ReleaseOffScreenSurface(uint32_t id);
  OffScreenSurface* FindOffScreenSurface(uint32_t id);
  // A render-target image drawn at (x, y): the scale transform only (no
  // origin), one image record, counted as a draw.
  void DrawTargetImage(uint32_t id, int32_t x, int32_t y, uint32_t colour);
  // The render-target library's side of this canvas; null when none is
  // installed.
  CanvasSurfaceSupport* GetSurfaceSupport() noexcept { return surfaceSupport_.get(); }
  RenderTargetImage** GetSceneImageHolder() const noexcept { return sceneImage_; }

  virtual int32_t CreateDevice(const DXDeviceParam* params);
  virtual int32_t CreateExtraDevice(const DXDeviceParam* params);
  virtual int32_t ChangeDevice(const uint16_t size[2]);
  int32_t ChangeDevice(int32_t width, int32_t height, int32_t windowed) override;
  virtual RDSmartPtr<ITexture> GetImageTexture(uint32_t id);
  virtual int32_t TestDevice();

  // Not virtual.
  int32_t DeviceBegin(int32_t clear, uint32_t colour) { return device_.DeviceBegin(clear, colour); }
  // Draw thread: the reset procedure of the device.
  int32_t ResetDevice() { return device_.Reset(); }
  bool IsResetting() const noexcept { return device_.IsResetting(); }
  WaitObject* GetPendingReset() const noexcept { return device_.GetPendingReset(); }
  DXCanvasDevice& Device() noexcept { return device_; }
  // The kind a pixel shader object records (the shader factory installs it).
  using ShaderKindGetter = uint32_t (*)(const DXPixelShader* shader);
  static void SetShaderKindGetter(ShaderKindGetter getter) noexcept;
  CommandBufferManager* GetCommandBufferManager() noexcept { return manager_.get(); }
  void SetTargetMode(bool on) noexcept;
  // Records into the render-target buffer for its life, leaving target
  // mode also when a drawing throws; the frame's pending sprites are
  // flushed first, so that none of them lands in the target's buffer.
  class TargetScope {
  public:
    explicit TargetScope(DXCanvas& canvas) : canvas_(canvas) {
      canvas_.SpriteFlush();
      canvas_.SetTargetMode(true);
    }
    ~TargetScope() { canvas_.SetTargetMode(false); }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

  private:
    DXCanvas& canvas_;
  };
  // An image of this canvas wrote a drawing record (the game-side images):
  // the next SpriteFlush is due.
  void CountDraw() noexcept { ++drawCount_; }
  void SetCullEnabled(int32_t on) noexcept { cullEnabled_ = on; }
  int32_t IsCullEnabled() const noexcept { return cullEnabled_; }
  // The start gate (game thread) marks the canvas ready; the loading screen
  // of the draw thread reads it.
  void SetSceneReady(int32_t ready) noexcept { sceneReady_ = ready; }
  int32_t IsSceneReady() const noexcept { return sceneReady_.load(); }
  // Runs one buffer through the interpreter on the calling thread.
  void ExecuteBuffer(CommandBuffer* buffer) override;
  CanvasDraw* GetCanvasDraw() noexcept { return draw_.get(); }
  DrawThread* GetDrawThread() noexcept { return drawThread_.get(); }
  // Game thread: ends the draw thread, which releases the device objects as
  // it goes. The destructor of every subclass whose overrides the draw
  // thread calls (or whose members those use) calls this first: the base
  // destructor stops the thread only after the subclass's part is gone.
  // Calling it again does nothing.
  void StopDrawThread() {
    if (drawThread_)
      drawThread_->Stop(kWaitInfinite);
  }
  const DXDeviceParam& GetDeviceParams() const noexcept { return deviceParams_; }
  const int32_t* AnimIntervals() const noexcept { return animIntervals_.data(); }
  // The canvas transform and its inverse (row vectors).
  const Gfx::Matrix4& Transform() const noexcept { return transform_; }

protected:
  // Draw thread host.
  void HandleControl(int32_t kind, DrawControlData* data) override;
  void ReleaseSurfaceNow(uint32_t surfaceId) override;
  void OnThreadEnd() override;
  // Device host.
  void DeviceCreated(Gfx::Device& device, Gfx::Sprite& sprite, Gfx::Line& line) override;
  void DrawSideLost() override;
  void GameFontsLost() override;
  void GameFontsReset() override;
  void DrawSideReset() override;
  void RequestChangeAtFrameEnd() override;
  bool SceneImageLost() override;
  void SceneImageReset(uint32_t width, uint32_t height) override;
  // Releases what the device made; on the thread that holds the context.
  void ReleaseDeviceObjects();

  CommandBuffer* Current() noexcept;
  // Position adjustment of image draws: origin, then the inverse canvas
  // transform while scaling is on.
  void AdjustImagePosition(int32_t& x, int32_t& y) const noexcept;
  void RebuildTransform();
  // Periodic game-side cache upkeep at the end of a frame.
  virtual void TrimImageCache();

  DXCanvasDevice device_;
  // Declared before the interpreter: its cached textures give pooled
  // textures back to the support's tile pool as they go.
  std::unique_ptr<CanvasImageSupport> imageSupport_;
  // Surfaces hold device textures; they are destroyed with the device
  // objects, on the thread that holds the GL context.
  std::unique_ptr<CanvasSurfaceSupport> surfaceSupport_;
  std::unique_ptr<CommandBufferManager> manager_;
  std::unique_ptr<CanvasDraw> draw_;
  std::unique_ptr<DrawThread> drawThread_;

  // Game thread: takes the fonts LoadFonts made, when they are waiting.
  void TakeLoadedFonts();
  // One log line naming the canvas libraries that were not installed.
  void ReportMissingSupport();

  Wnd::MainWindow* hwnd_ = nullptr;
  // The game side's fonts and current font: game thread only. LoadFonts
  // makes them on the draw thread into a list of its own and hands the
  // whole list over (fontHandOver_); the game thread takes it before its
  // next font operation, so it sees every font or none.
  std::vector<RDSmartPtr<IRDFont>> fonts_;
  IRDFont* currentFont_ = nullptr;
  std::mutex fontHandOverMutex_;
  std::vector<RDSmartPtr<IRDFont>> fontHandOver_; // under fontHandOverMutex_
  std::atomic<bool> fontsWaiting_{false};
  // The same fonts as the thread that made them keeps them, for the device
  // notices around a reset.
  std::vector<RDSmartPtr<IRDFont>> madeFonts_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float rotation_ = 0.0f;
  std::array<float, 3> spriteCenter_{0.0f, 0.0f, 0.0f};
  int32_t userValue_ = 0;
  uint32_t spriteFlags_ = 48;
  uint32_t lastTrimTime_ = 0;
  int32_t userValue2_ = 1;
  // Kept in 64 bits: windows far out on a long bar move the origin past the
  // integers and back; positions handed on saturate.
  int64_t originX_ = 0;
  int64_t originY_ = 0;
  static int32_t Shifted(int32_t v, int64_t origin) noexcept {
    return int32_t(std::clamp<int64_t>(int64_t(v) + origin, INT32_MIN, INT32_MAX));
  }
  std::vector<int32_t> animIntervals_;
  Gfx::Matrix4 transform_;
  Gfx::Matrix4 inverseTransform_;
  int32_t scaleEnabled_ = 0;
  int32_t counter_ = 0;
  int32_t fontGrow_ = 1;
  int32_t fontSpacing_ = 0;
  uint32_t outlineColour_ = 0xFF000000u;
  int32_t drawCount_ = 0;
  int32_t useThread_ = 0;
  int32_t cullEnabled_ = 1;
  std::atomic<int32_t> sceneReady_{0};
  RenderTargetImage** sceneImage_ = nullptr;
  std::array<uint16_t, kWideUnits> wideBuffer_{};
  int32_t imageMode_ = 0;
  DXDeviceParam deviceParams_;
};
