#include "Core/Canvas/DrawThread.h"

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "Platform/Os/OsThread.h"
#include "Platform/Os/Tick.h"

namespace {

// Hands an executed (or skipped) frame buffer back to the recorder even
// when its execution throws.
struct FrameHandBack {
  CommandBuffer* buffer;
  ~FrameHandBack() {
    if (!buffer)
      return;
    buffer->Reset();
    buffer->inUse = 0;
  }
};

struct TargetHandBack {
  CommandBufferManager* manager;
  CommandBuffer* buffer;
  ~TargetHandBack() { manager->ReturnTarget(buffer); }
};

} // namespace

DrawThread::DrawThread(DrawThreadHost* host, CommandBufferManager* manager) : host_(host), manager_(manager) {}

DrawThread::~DrawThread() { Stop(kWaitInfinite); }

void DrawThread::Post(int32_t kind, std::unique_ptr<DrawControlData> data) {
  std::lock_guard<std::mutex> lock(controlLock_);
  control_.push_back(Control{kind, std::move(data)});
}

void DrawThread::DrainControl() {
  for (;;) {
    Control message;
    {
      std::lock_guard<std::mutex> lock(controlLock_);
      if (control_.empty())
        return;
      message = std::move(control_.front());
      control_.pop_front();
    }
    switch (message.kind) {
    case kControlCreateDevice:
    case kControlLoadFonts:
    case kControlResetDevice:
    case kControlCreateSurface:
    case kControlReleaseSurface:
    case kControlInstallImageTable:
    case kControlInstallImageBucket: host_->HandleControl(message.kind, message.data.get()); break;
    case kControlDeferReleaseSurface:
      if (auto* id = dynamic_cast<DrawControlValue<uint32_t>*>(message.data.get()))
        deferredReleases_.push_back(id->value);
      break;
    default: break; // unknown kinds are dropped
    }
    // message.data is freed here, whatever the kind.
  }
}

void DrawThread::ProcessDeferredReleases() {
  for (uint32_t id : deferredReleases_)
    host_->ReleaseSurfaceNow(id);
  deferredReleases_.clear();
}

bool DrawThread::RunPass() {
  pacing_ = ClientStateCL::Instance().windowActive.load() ? 0 : kInactivePacingMs;
  DrainControl();
  if (host_->DrawStandaloneFrame())
    return true;

  // The frame is taken first: every render target buffer it draws was
  // queued before it, so the targets queued now are all it needs. Those the
  // game queues while these run wait for the next pass; draining until none
  // is left let a game that redraws a target faster than this thread draws
  // it (a busy machine) hold every frame back.
  CommandBuffer* frame = manager_->PopFrame();
  FrameHandBack back{frame};
  for (size_t due = manager_->QueuedTargets(); due > 0; --due) {
    CommandBuffer* target = manager_->PopTarget();
    if (!target)
      break;
    target->inUse = 1;
    TargetHandBack targetBack{manager_, target};
    // A message posted after this pass drained its queue but before the
    // buffer was flushed (a surface the buffer draws into) comes first.
    DrainControl();
    host_->ExecuteBuffer(target);
  }
  if (!frame) {
    ProcessDeferredReleases();
    return false;
  }
  frame->inUse = 1;
  DrainControl();
  if (GetLogicClock() - lastFrameTime_ >= pacing_) {
    host_->ExecuteBuffer(frame);
    lastFrameTime_ = GetLogicClock();
  }
  ProcessDeferredReleases();
  return true;
}

void DrawThread::Run() {
  Os::SetCurrentThreadPriority(Os::ThreadPriority::AboveNormal);
  while (!StopFlag()) {
    try {
      if (!RunPass())
        Os::SleepMs(1);
    } catch (...) {
      // A failing buffer loses that frame, not the draw thread: the buffers
      // were handed back above and the next pass starts clean.
      RDLogCL::Instance()->LogException("File:%s Function:%s Line:%d", __FILE__, "DrawThread::Run", __LINE__);
    }
  }
  host_->OnThreadEnd();
}
