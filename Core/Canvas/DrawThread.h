#pragma once
// The thread that owns the device. Each pass it handles the control messages
// posted to it, executes every waiting render-target buffer, then one frame
// (discarded when it comes sooner than the pacing interval after the last
// executed frame), and releases the surfaces whose release was deferred.
//
// The thread talks to its canvas through DrawThreadHost, so that it can run
// against any executor (the canvas in the game, a recorder in tests).
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Thread/ThreadBase.h"

struct CommandBuffer;
class CommandBufferManager;

// Kinds of control messages.
enum DrawControlKind : int32_t {
  kControlCreateDevice = 0,
  kControlLoadFonts = 1,
  kControlResetDevice = 2,
  kControlCreateSurface = 4,
  kControlDeferReleaseSurface = 5,
  kControlReleaseSurface = 6,
  kControlInstallImageTable = 7,
  kControlInstallImageBucket = 8,
};

// The data of a control message; owned by the message and freed by the draw
// thread once the message is handled, whatever its kind.
struct DrawControlData {
  virtual ~DrawControlData() = default;
};

template <class T>
struct DrawControlValue final : DrawControlData {
  explicit DrawControlValue(T v) : value(std::move(v)) {}
  T value;
};

struct SurfaceRequest {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t flags = 0;
  uint32_t surfaceId = 0;
};

class DrawThreadHost {
public:
  virtual ~DrawThreadHost() = default;
  // Control kinds other than the deferred release, which the thread keeps.
  virtual void HandleControl(int32_t kind, DrawControlData* data) = 0;
  // Non-zero when the host drew a frame of its own this pass.
  virtual int32_t DrawStandaloneFrame() = 0;
  virtual void ExecuteBuffer(CommandBuffer* buffer) = 0;
  virtual void ReleaseSurfaceNow(uint32_t surfaceId) = 0;
  // On the draw thread as its body ends: release what only it may touch.
  virtual void OnThreadEnd() {}
};

class DrawThread : public ThreadBase {
public:
  static constexpr uint32_t kInactivePacingMs = 100;

  DrawThread(DrawThreadHost* host, CommandBufferManager* manager);
  ~DrawThread() override;

  // Any thread; returns at once.
  void Post(int32_t kind, std::unique_ptr<DrawControlData> data);

  // One pass of the thread body; true when a frame buffer was taken (the
  // body sleeps 1 ms otherwise). Exposed so that tests can step the thread.
  bool RunPass();

  uint32_t LastFrameTime() const noexcept { return lastFrameTime_; }

protected:
  void Run() override;

private:
  struct Control {
    int32_t kind;
    std::unique_ptr<DrawControlData> data;
  };

  void DrainControl();
  void ProcessDeferredReleases();

  DrawThreadHost* host_;
  CommandBufferManager* manager_;
  uint32_t lastFrameTime_ = 0;
  uint32_t pacing_ = 0;
  std::mutex controlLock_;
  std::deque<Control> control_;
  std::vector<uint32_t> deferredReleases_;
};
