#pragma once
// The canvas's device: tests for and creates the render device with its
// sprite and line, begins frames, and resets the device for a new logical
// size or mode, placing the window and telling every device-dependent
// object, in a fixed order, before and after.
//
// The canvas owns one and reaches the rest of itself (interpreter, fonts,
// scene image, tile pool) through IDXDeviceHost.
//
// Threads: TestDevice runs on the constructing (game) thread; CreateDevice,
// DeviceBegin and Reset on the draw thread; SetLogicSize and ChangeDevice
// on the game thread. Receivers may be added or removed from either thread;
// a reset tells every receiver registered when it began "lost" and then
// "reset", in registration order, skipping one that has left by its turn.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Canvas/DXDeviceParam.h"
#include "Core/Canvas/IRDLostDeviceReceiver.h"
#include "Core/Thread/WaitObject.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/Line.h"
#include "Platform/Render/Sprite.h"

// What the device asks of the rest of the canvas. Every hook has an empty
// default so a host supplies only what it has.
class IDXDeviceHost {
public:
  virtual ~IDXDeviceHost() = default;
  // After creation: the interpreter takes the device objects; the tile pool
  // is made the first time.
  virtual void DeviceCreated(Gfx::Device& device, Gfx::Sprite& sprite, Gfx::Line& line) {}
  // Before the reset, in this order: the interpreter's fonts and fill
  // texture, then the game-side fonts; (line, sprite and receivers follow);
  // then the scene image: true when a scene image surface was destroyed.
  virtual void DrawSideLost() {}
  virtual void GameFontsLost() {}
  virtual bool SceneImageLost() { return false; }
  // After the reset: the game-side fonts; (line, sprite, receivers); the
  // scene image again at the back-buffer size; the interpreter's fonts and
  // fill texture.
  virtual void GameFontsReset() {}
  virtual void SceneImageReset(uint32_t width, uint32_t height) {}
  virtual void DrawSideReset() {}
  // ChangeDevice: the interpreter resets the device after its next frame.
  virtual void RequestChangeAtFrameEnd() {}
};

class DXCanvasDevice {
public:
  explicit DXCanvasDevice(IDXDeviceHost* host = nullptr);
  ~DXCanvasDevice();
  DXCanvasDevice(const DXCanvasDevice&) = delete;
  DXCanvasDevice& operator=(const DXCanvasDevice&) = delete;

  void SetHost(IDXDeviceHost* host) noexcept { host_ = host; }

  // Whether a device can be made for the window at all. Makes the window's
  // GL context on the calling thread and leaves it detached for the draw
  // thread. Logs "TestDevice() n Failed:%d" per failed attempt.
  int32_t TestDevice(Wnd::MainWindow* window);
  // 1 on success, 0 when every attempt failed (each failure logged).
  // `firstFailureText` replaces the log line of the first failure (the game's
  // canvas logs its own).
  int32_t CreateDevice(const DXDeviceParam* param, const char* firstFailureText = nullptr);
  // One attempt on `context` (null fails): on success the sprite, line,
  // viewport, blend states and the host's notice, as CreateDevice; false
  // leaves no device. The caller has released any earlier device.
  bool CreateDeviceOn(Wnd::GlContext* context, const Gfx::PresentParams& params);
  // The presentation parameters of a device record with `format`, and the
  // cleared ones of a last attempt (the window's size, no depth buffer).
  static Gfx::PresentParams ParamsOf(const DXDeviceParam& param, uint32_t format);
  static Gfx::PresentParams ClearedParams();
  // A second device for the proxy images' pixel tests. It makes and locks
  // textures (CPU copies) and draws nothing, so any thread may use it.
  int32_t CreateExtraDevice(const DXDeviceParam* param);
  // Clears (when `clear`), begins the scene, identity sprite transform. 1.
  int32_t DeviceBegin(int32_t clear, uint32_t colour);
  // Game thread. True when a reset is due: the canvas then posts the
  // reset control message (draw thread) or calls Reset itself.
  bool SetLogicSize(int32_t width, int32_t height);
  // Presentation parameters for `size` (height first) and the mode; the
  // interpreter resets after its next frame. 1.
  int32_t ChangeDevice(const uint16_t size[2], bool windowed = true);
  // Draw thread: the reset procedure. 1.
  int32_t Reset();
  // Releases line, sprite and device, in that order.
  void Release();

  void AddLostDeviceReceiver(IRDLostDeviceReceiver* receiver);
  void RemoveLostDeviceReceiver(IRDLostDeviceReceiver* receiver);
  size_t LostDeviceReceiverCount() const;

  bool IsResetting() const noexcept { return resetting_.load(); }
  // The event a running reset signals when done; null when none runs.
  WaitObject* GetPendingReset() const noexcept { return pendingReset_.load(); }

  Gfx::Device* GetDevice() const noexcept { return device_.get(); }
  Gfx::Sprite* GetSprite() const noexcept { return sprite_.get(); }
  Gfx::Line* GetLine() const noexcept { return line_.get(); }
  Gfx::Device* GetExtraDevice() const noexcept { return extraDevice_.get(); }
  Wnd::MainWindow* GetWindow() const noexcept { return window_; }
  Gfx::PresentParams GetPresentParams() const;
  uint32_t BackBufferWidth() const noexcept { return backBufferWidth_.load(); }
  uint32_t BackBufferHeight() const noexcept { return backBufferHeight_.load(); }
  int32_t GetLogicWidth() const noexcept { return logicWidth_.load(); }
  int32_t GetLogicHeight() const noexcept { return logicHeight_.load(); }
  void SetLogicSizeFields(int32_t width, int32_t height) noexcept;

  // The pauses of the reset (500, 300, 100 ms); tests replace them.
  void SetSleep(std::function<void(uint32_t)> sleep) { sleep_ = std::move(sleep); }

private:
  void PlaceWindow(bool fullScreen);
  void ResetDeviceUntilDone();
  void SetBackBufferSize(uint32_t width, uint32_t height);
  void NotifyLost();
  void NotifyReset();
  // Under receiversMutex_.
  bool IsRegistered(IRDLostDeviceReceiver* receiver) const;

  IDXDeviceHost* host_ = nullptr;
  IDXDeviceHost defaultHost_;
  Wnd::MainWindow* window_ = nullptr;
  std::unique_ptr<Gfx::Device> device_;
  std::unique_ptr<Gfx::Sprite> sprite_;
  std::unique_ptr<Gfx::Line> line_;
  std::unique_ptr<Gfx::Device> extraDevice_;
  mutable std::mutex paramsMutex_; // presentParams_: game and draw thread
  Gfx::PresentParams presentParams_;
  std::atomic<uint32_t> backBufferWidth_{0};
  std::atomic<uint32_t> backBufferHeight_{0};
  std::atomic<int32_t> logicWidth_{0};
  std::atomic<int32_t> logicHeight_{0};
  std::atomic<bool> resetting_{false};
  // The reset's end clears pendingReset_ before it sets the event, which
  // stays set (manual reset) until the next reset: a frame that saw the
  // reset pending may come to wait on it after its end, and an ended reset
  // holds no frame.
  WaitObject resetEvent_{true};
  std::atomic<WaitObject*> pendingReset_{nullptr};
  mutable std::recursive_mutex receiversMutex_;
  std::vector<IRDLostDeviceReceiver*> receivers_;
  // The receivers registered when the running reset began (draw thread).
  std::vector<IRDLostDeviceReceiver*> resetReceivers_;
  std::atomic<bool> deviceReady_{false};
  std::function<void(uint32_t)> sleep_;
};
