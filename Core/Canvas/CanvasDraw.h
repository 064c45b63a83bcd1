#pragma once
// The command interpreter: executes draw records on the device, record by
// record, on the draw thread. It keeps the device-side state that records
// change (render-state stacks, sprite transform and centre, font, pixel
// shader, one-shot image effects) and ends frames (present, lost-device
// detection, the reset that follows).
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Canvas/ImageIds.h"
#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Texture.h"

struct CommandBuffer;
class DXCanvas;
class IRDFont;
namespace Gfx {
class Device;
class Sprite;
class Line;
class PixelShader;
class RawBatch;
class LayerCache;
} // namespace Gfx

// Off-screen surfaces as the interpreter uses them (created, released,
// drawn into, drawn from). The canvas's render-target support supplies it;
// without one no surface exists.
class DrawSurfaces {
public:
  virtual ~DrawSurfaces() = default;
  virtual void Create(int32_t width, int32_t height, uint32_t flags, uint32_t id) = 0;
  virtual void Release(uint32_t id) = 0;
  // The surface's texture, null when the surface or its texture is missing.
  virtual RDSmartPtr<ITexture> Texture(uint32_t id) = 0;
  // False when drawing into the surface cannot begin; the rest of the
  // target's records then draw nothing (rather than land on the screen).
  virtual bool BeginRender(uint32_t id, uint32_t clearColour, const CanvasRect& viewport) = 0;
  virtual void EndRender(uint32_t id) = 0;
  // The canvas window lost (false) or regained (true) the foreground.
  virtual void ForegroundChanged(bool foreground) {}
};

// The light of one key of the day: 52 bytes as the keyframe table stores it.
struct LightKeyframe {
  int32_t key = 0;
  float light[3] = {};
  float modifyR[3] = {};
  float modifyG[3] = {};
  float modifyB[3] = {};
};

// The process-wide light keyframe table (keys ascending; empty at start).
std::vector<LightKeyframe>& LightKeyframes();
// Keyframe of `key`: exact, interpolated between neighbours, or the first
// entry; false when the table is empty.
bool LookupLightKeyframe(int32_t key, LightKeyframe* out);

// The process-wide asynchronous texture load flag (0 at start).
void SetAsyncTextureLoadFlag(bool on) noexcept;
bool AsyncTextureLoadFlag() noexcept;

class CanvasDraw {
public:
  static constexpr uint32_t kRenderStates = 255;
  static constexpr uint32_t kSurfaceIdBase = kFirstRunTimeImageId;

  // Pixel shader of a kind (0-5); null when there is none.
  using ShaderLookup = std::function<Gfx::PixelShader*(uint32_t kind)>;
  // Makes the texture of an image id (the texture factory).
  using TextureMaker = std::function<RDSmartPtr<ITexture>(uint32_t id, bool proxy)>;

  explicit CanvasDraw(DXCanvas* canvas);
  virtual ~CanvasDraw();
  CanvasDraw(const CanvasDraw&) = delete;
  CanvasDraw& operator=(const CanvasDraw&) = delete;

  // The device objects, after the device was made.
  void SetDevice(Gfx::Device* device, Gfx::Sprite* sprite, Gfx::Line* line);
  void SetIntervalTable(const int32_t* table) noexcept { intervalTable_ = table; }
  void SetSurfaces(DrawSurfaces* surfaces) noexcept { surfaces_ = surfaces; }
  void SetShaderLookup(ShaderLookup lookup) { shaderLookup_ = std::move(lookup); }
  void SetTextureMaker(TextureMaker maker) { textureMaker_ = std::move(maker); }
  // Whether End may run the reset itself (only with a draw thread).
  void SetResetsAtFrameEnd(bool on) noexcept { resetsAtFrameEnd_ = on; }

  // Runs every record of the buffer. A malformed buffer (unknown opcode, a
  // payload shorter than its record needs) is logged once and the rest of
  // it is skipped.
  void Execute(const CommandBuffer& buffer);

  virtual void End();
  virtual void RotateCache() {}
  virtual RDSmartPtr<ITexture> GetTexture(uint32_t id, ITexture* hint, int32_t useTable);

  int32_t IsAnim(uint32_t id) const noexcept;
  void Flush();
  void CreateFillRectTexture();
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
  void PushState(uint32_t state, uint32_t value);
  void PopState(uint32_t state);
  void ApplyDayLight();

  // Around a device reset: fonts, then the fill texture.
  void OnLostDevice();
  void OnResetDevice();
  void RequestChange() noexcept { changeRequested_ = 1; }

  // The draw side's fonts (made by the canvas's font loading).
  void AddFont(RDSmartPtr<IRDFont> font);
  std::vector<RDSmartPtr<IRDFont>>& Fonts() noexcept { return fonts_; }

  // State read by fonts and textures while they draw (draw thread) and by
  // the canvas's getters.
  uint32_t OutlineColour() const noexcept { return outlineColour_.load(); }
  const Gfx::Matrix4& Transform() const noexcept { return transform_; }
  float TransformElement(int row, int col) const noexcept;
  const float* SpriteCenter() const noexcept { return spriteCenter_.data(); }
  Gfx::Sprite* GetSprite() const noexcept { return sprite_; }
  Gfx::Device* GetDevice() const noexcept { return device_; }
  bool DeviceLost() const noexcept { return deviceLost_ != 0; }
  Gfx::PixelShader* CurrentShader() const noexcept { return currentShader_; }
  int32_t FrameOpen() const noexcept { return frameOpen_; }
  int32_t TargetOk() const noexcept { return targetOk_; }
  uint32_t CorruptBuffers() const noexcept { return corruptBuffers_; }
  // The kept picture of the static layer (records 37 and 38); null without
  // a device.
  Gfx::LayerCache* GetLayerCache() const noexcept { return layerCache_.get(); }

protected:
  // The steps of End that the texture library fills, in End's order: the
  // frame's statistics before it is presented, the cache upkeep after, then
  // the per-second statistics; a reset the frame ends with comes last.
  virtual void CountFrame() {}
  virtual void UpkeepCaches() {}
  virtual void RollOverStatistics() {}
  // A filled rectangle was drawn (a draw of statistics class 0).
  virtual void CountFillDraw() {}

  // One record; false when it is malformed.
  bool ExecuteRecord(uint32_t op, const uint8_t* p, uint32_t n);
  void DrawById(uint32_t id, int32_t x, int32_t y, uint32_t colour, const CanvasRect* source);
  void DrawOnce(ITexture* texture, int32_t x, int32_t y, uint32_t colour, const CanvasRect* source);
  void SetStateCached(uint32_t state, uint32_t value);

  std::atomic<int32_t> changeRequested_{0};
  Gfx::Device* device_ = nullptr;
  Gfx::TexturePtr fillTexture_;
  Gfx::Sprite* sprite_ = nullptr;
  uint32_t lastTrimTime_ = 0;
  std::array<std::deque<uint32_t>, kRenderStates> renderStateStacks_;
  std::array<uint32_t, kRenderStates> renderStateCache_{};
  Gfx::Matrix4 transform_;
  Gfx::Line* line_ = nullptr;
  DXCanvas* canvas_ = nullptr;
  uint32_t spriteFlags_ = 48;
  std::array<float, 3> spriteCenter_{0.0f, 0.0f, 0.0f};
  IRDFont* currentFont_ = nullptr;
  std::vector<RDSmartPtr<IRDFont>> fonts_;
  const int32_t* intervalTable_ = nullptr;
  int32_t targetOk_ = 1;
  int32_t deviceLost_ = 0;
  std::atomic<uint32_t> outlineColour_{0xC8222222u};
  int32_t fontGrow_ = 1;
  int32_t foreground_ = 1;
  int32_t halfAlphaNext_ = 0;
  bool glowNext_ = false;
  int32_t frameOpen_ = 1;
  Gfx::PixelShader* currentShader_ = nullptr;
  DrawSurfaces* surfaces_ = nullptr;
  ShaderLookup shaderLookup_;
  TextureMaker textureMaker_;
  bool resetsAtFrameEnd_ = false;
  uint32_t corruptBuffers_ = 0;

  // Image files drawn by path (the loading screens: the same few pictures
  // every frame) keep their textures, most recent first, so a frame does
  // not decode them again.
  static constexpr size_t kFileTextureCache = 8;
  RDSmartPtr<ITexture> FileTexture(const char* path);
  std::vector<std::pair<std::string, RDSmartPtr<ITexture>>> fileTextures_;

  // Runs of fill and line records are drawn as one batch each: a record of
  // another kind, and the end of the buffer, draw the run first, so the
  // order of drawing is that of the records.
  void FillRectInRun(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
  void DrawLineInRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
  void EndFillRun();
  void EndLineRun();
  // Queues one fill on the sprite; false when nothing was queued.
  bool QueueFill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
  int32_t pendingFills_ = 0;
  bool lineRunOpen_ = false;
  std::unique_ptr<Gfx::RawBatch> lineBatch_;
  std::unique_ptr<Gfx::LayerCache> layerCache_;
  // The units of the text being drawn (kept: no allocation per text).
  std::vector<uint16_t> textUnits_;
  uint32_t layerKey_ = 0;
};
