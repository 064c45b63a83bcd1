#pragma once
// The render device, with Direct3D 9 semantics on OpenGL 3.3 core.
//
// The back buffer is a framebuffer object of exactly the back-buffer size;
// drawing uses D3D's pixel coordinates (origin top left, y down, pixel
// (x, y) covering [x, x+1) x [y, y+1)), so an unscaled image lands 1:1 on
// pixels. Present copies the back buffer to the window, scaled only when
// the window's drawable differs in size, and swaps.
//
// Threads: every operation runs on the draw thread, which holds the GL
// context, except CreateTexture (no GL work) and the texture operations
// that touch only the CPU copy.
//
// GL has no lost device. Reset is still the path for size and mode
// changes; SimulateDeviceLoss lets callers exercise their lost-device path.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Render/RenderStates.h"
#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Texture.h"

namespace Wnd {
class GlContext;
}

namespace Gfx {

class PixelShader;
struct DeviceGl;

constexpr uint32_t kMaxTextureStages = 8;

class Device {
public:
  // Draw thread: makes `context` current on the calling thread and builds
  // the back buffer. Null with the reason in `result` on failure.
  static std::unique_ptr<Device> Create(Wnd::GlContext& context, const PresentParams& params,
                                        HResult* result = nullptr);
  // A device without a GL context: it makes textures and locks them (CPU
  // copies) but draws nothing (drawing calls give kErrInvalidCall). Any
  // thread.
  static std::unique_ptr<Device> CreateOffline(const PresentParams& params);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // New presentation parameters: the back buffer is made again at the new
  // size, every render state, sampler state, texture stage, the pixel shader
  // and the viewport return to their defaults (as a D3D reset does).
  HResult Reset(const PresentParams& params);
  // kOk, or kErrDeviceNotReset after SimulateDeviceLoss until Reset.
  HResult TestCooperativeLevel() const noexcept;
  void SimulateDeviceLoss() noexcept { lost_ = true; }
  const PresentParams& GetPresentParams() const noexcept { return params_; }

  // Frame.
  HResult BeginScene();
  HResult EndScene();
  // Clears the viewport of the current target.
  HResult Clear(uint32_t flags, uint32_t colour, float z = 1.0f, uint32_t stencil = 0);
  HResult Present();

  // State.
  HResult SetViewport(const Viewport& viewport);
  const Viewport& GetViewport() const noexcept { return viewport_; }
  HResult SetRenderState(uint32_t state, uint32_t value);
  uint32_t GetRenderState(uint32_t state) const noexcept { return states_.Get(state); }
  HResult SetSamplerState(uint32_t stage, uint32_t type, uint32_t value);
  uint32_t GetSamplerState(uint32_t stage, uint32_t type) const noexcept;
  HResult SetTexture(uint32_t stage, const TexturePtr& texture);
  const TexturePtr& GetTexture(uint32_t stage) const noexcept;
  // Null removes the pixel shader (fixed texture-times-colour drawing).
  HResult SetPixelShader(PixelShader* shader);
  PixelShader* GetPixelShader() const noexcept { return pixelShader_; }
  HResult SetScissorRect(const Rect& rect);
  const Rect& GetScissorRect() const noexcept { return scissor_; }

  // Draws `primitiveCount` primitives from the caller's vertices with the
  // current states, the texture of stage 0 (plain colour without one) and
  // the pixel shader. Effects and particles draw through this.
  HResult DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const ColourVertex* vertices);

  // Resources. Textures need no GL context to be made.
  HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                        TexturePtr& out);
  // Null draws into the back buffer again. The viewport becomes the whole
  // target.
  HResult SetRenderTarget(const TexturePtr& target);
  const TexturePtr& GetRenderTarget() const noexcept { return target_; }
  uint32_t TargetWidth() const noexcept;
  uint32_t TargetHeight() const noexcept;

  // Read-back of the current target as 0xAARRGGBB words, top row first.
  HResult ReadPixels(const Rect& rect, std::vector<uint32_t>& argb);
  // The window's pixels as last presented, top row first, in the window's
  // drawable size (screenshots, and tests of presentation).
  HResult ReadPresentedPixels(const Rect& rect, std::vector<uint32_t>& argb);
  void WindowSize(int& width, int& height) const;
  // Saves the current target as an image file (program path; PNG, TGA, BMP
  // or JPG by the extension, PNG when there is none known).
  bool SaveTarget(std::string_view programPath);

  // Counters since the device was made (draw thread; for tests and
  // statistics). Texture binds and state changes count the GL calls that
  // change what the next draw uses; pixels filled are the areas of the
  // primitives drawn, clipped to the viewport and scissor rectangle, and
  // are counted only while fill counting is on (it costs time per draw).
  struct Counters {
    uint64_t drawCalls = 0;
    uint64_t primitives = 0;
    uint64_t presents = 0;
    uint64_t resets = 0;
    uint64_t textureUploads = 0;
    uint64_t textureBinds = 0;
    uint64_t stateChanges = 0;
    uint64_t pixelsFilled = 0;
  };
  const Counters& GetCounters() const noexcept { return counters_; }
  // What the last presented frame cost (from one Present to the next):
  // readable from any thread, for benchmarks and the statistics overlay.
  struct FrameCounters {
    uint64_t drawCalls = 0;
    uint64_t textureBinds = 0;
    uint64_t stateChanges = 0;
    uint64_t pixelsFilled = 0;
    uint64_t primitives = 0;
  };
  FrameCounters LastFrameCounters() const noexcept;
  // Any thread; takes effect from the next draw.
  void SetFillCounting(bool on) noexcept { fillCounting_.store(on, std::memory_order_relaxed); }
  bool FillCounting() const noexcept { return fillCounting_.load(std::memory_order_relaxed); }
  // GL version and renderer.
  const std::string& Description() const noexcept { return description_; }
  bool SupportsDxt() const noexcept;
  bool IsOffline() const noexcept { return context_ == nullptr; }
  // On by default: draws take cheaper GL state wherever that gives the same
  // pixels (no blending for opaque images, nearest sampling of images
  // placed texel for pixel, no alpha test where it cannot discard). Off
  // only to compare the pixels of both ways.
  void SetDrawShortcuts(bool enabled) noexcept;
  // On by default: small textures are drawn from shared texture pages (one
  // bind for many images) and what cannot show is not drawn (transparent
  // borders, images outside the viewport or hidden by their colour). Off
  // for the benchmarks' baseline and to compare the pixels of both ways.
  void SetFrameSavings(bool enabled) noexcept;
  // The texture pages in use (for tests).
  size_t TexturePageCount() const noexcept;

  // Layer-internal: state of drawing for Sprite, Line, RawBatch.
  DeviceGl& Gl() noexcept { return *gl_; }

private:
  friend struct DeviceGl;
  Device() = default;
  HResult BuildBackBuffer();
  void ResetStates();

  Wnd::GlContext* context_ = nullptr;
  PresentParams params_;
  RenderStateShadow states_;
  Viewport viewport_;
  std::vector<uint32_t> samplerStates_;
  TexturePtr stages_[kMaxTextureStages];
  TexturePtr target_;
  PixelShader* pixelShader_ = nullptr;
  Rect scissor_;
  bool lost_ = false;
  bool inScene_ = false;
  Counters counters_;
  Counters atLastPresent_;
  std::atomic<uint64_t> lastFrame_[5] = {};
  std::atomic<bool> fillCounting_{false};
  std::string description_;
  std::unique_ptr<DeviceGl> gl_;
};

} // namespace Gfx
