/*
 * Owns the render device with its sprite and line drawers, and carries them through creation, size
 * changes and resets. ChangeDevice only stores the wanted parameters and asks the host for a
 * change at the end of the frame. Reset then places the window, has the holders of device
 * resources let go, retries the device until it accepts, and has them restore. The wanted
 * parameters sit under paramsMutex_, with atomic copies of the back-buffer size for readers
 * without the lock. The receiver list has its own lock, held while receivers are told.
 */
#include "Core/Canvas/DXCanvasDevice.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/Tick.h"
#include "Platform/Render/RenderLog.h"
#include "Platform/Window/MainWindow.h"

namespace {

Gfx::Format BackBufferFormat(uint32_t format) {
  switch (format) {
  case kBackBufferR5G6B5: return Gfx::Format::R5G6B5;
  case 22: return Gfx::Format::X8R8G8B8;
  default: return Gfx::Format::A8R8G8B8; // 21, and 0: the display's own format
  }
}

// The presentation parameters of creation and reset for a record.
Gfx::PresentParams ParamsFor(uint32_t width, uint32_t height, uint32_t format, bool windowed) {
  Gfx::PresentParams p;
  p.backBufferWidth = width;
  p.backBufferHeight = height;
  p.backBufferFormat = BackBufferFormat(format);
  p.backBufferCount = 1;
  p.windowed = windowed;
  p.enableAutoDepthStencil = true;
  p.presentationInterval = Gfx::kPresentIntervalOne;
  return p;
}

} // namespace

// A null host is replaced by the default one, so the calls through host_ need no null test.
DXCanvasDevice::DXCanvasDevice(IDXDeviceHost* host) : host_(host ? host : &defaultHost_) {
  sleep_ = [](uint32_t ms) { Os::SleepMs(ms); };
  // The render layer's diagnostics belong in the process log.
  static std::once_flag routed;
  // The log sink belongs to the whole render layer, so only the first canvas device in the process
  // installs it.
  std::call_once(routed, [] {
    Gfx::SetLogSink([](std::string_view line) { RDLogCL::Instance()->LogF("%.*s", int(line.size()), line.data()); });
  });
}

DXCanvasDevice::~DXCanvasDevice() { Release(); }

Gfx::PresentParams DXCanvasDevice::GetPresentParams() const {
  std::lock_guard lock(paramsMutex_);
  return presentParams_;
}

void DXCanvasDevice::SetLogicSizeFields(int32_t width, int32_t height) noexcept {
  logicWidth_ = width;
  logicHeight_ = height;
}

// Keeps the two copies of the size in step: the parameters that the next device reset will ask
// for, and the atomic values read without the lock.
void DXCanvasDevice::SetBackBufferSize(uint32_t width, uint32_t height) {
  {
    std::lock_guard lock(paramsMutex_);
    presentParams_.backBufferWidth = width;
    presentParams_.backBufferHeight = height;
  }
  backBufferWidth_ = width;
  backBufferHeight_ = height;
}

int32_t DXCanvasDevice::TestDevice(Wnd::MainWindow* window) {
  window_ = window;
  // GL knows no vertex-processing choice; the attempts differ in what the
  // back buffer asks of the driver.
  struct Attempt {
    Gfx::PresentParams params;
  };
  Gfx::PresentParams first = ParamsFor(1024, 768, kBackBufferR5G6B5, true);
  Gfx::PresentParams third = ParamsFor(1024, 768, 0, true);
  Gfx::PresentParams last;
  last.backBufferWidth = 0;
  last.backBufferHeight = 0;
  last.enableAutoDepthStencil = false;
  // The first two attempts are the same, a plain retry. The third takes the display's format, and
  // the last leaves size and depth buffer out of the request.
  const Attempt attempts[4] = {{first}, {first}, {third}, {last}};
  for (int i = 0; i < 4; ++i) {
    // This value is what gets logged when there is no context and Create never ran.
    Gfx::HResult result = Gfx::kErrInvalidCall;
    Wnd::GlContext* context = window ? window->CreateGlContext() : nullptr;
    if (context) {
      std::unique_ptr<Gfx::Device> probe = Gfx::Device::Create(*context, attempts[i].params, &result);
      const bool ok = probe != nullptr;
      // The probe was made on this context, so it must be gone before the context is let go.
      probe.reset();
      // The context goes to the draw thread: let go of it here.
      context->Release();
      if (ok)
        return 1;
    }
    RDLogCL::Instance()->LogF("TestDevice() %d Failed:%d", i + 1, int(result));
  }
  return 0;
}

int32_t DXCanvasDevice::CreateDevice(const DXDeviceParam* param, const char* firstFailureText) {
  if (!param)
    return 0;
  // Also clears deviceReady_, so SetLogicSize does nothing until an attempt succeeds.
  Release();
  window_ = param->window;
  // The record's multithreaded flag has no meaning here: the device is used
  // by the draw thread alone.
  Gfx::PresentParams params = ParamsFor(param->width, param->height, param->format, param->windowed != 0);
  // Every attempt below shares this one context. If it is null, all four fail and the method
  // returns 0.
  Wnd::GlContext* context = window_ ? window_->Context() : nullptr;
  bool ok = CreateDeviceOn(context, params);
  if (!ok) {
    RDLogCL::Instance()->LogF("%s", firstFailureText ? firstFailureText : "创建硬件加速设备失败");
    ok = CreateDeviceOn(context, params);
  }
  if (!ok) {
    RDLogCL::Instance()->LogF("%s", "创建固定图像格式设备失败");
    params.backBufferFormat = Gfx::Format::A8R8G8B8;
    ok = CreateDeviceOn(context, params);
  }
  if (!ok)
    ok = CreateDeviceOn(context, ClearedParams());
  return ok ? 1 : 0;
}

Gfx::PresentParams DXCanvasDevice::ClearedParams() {
  Gfx::PresentParams params;
  params.backBufferWidth = 0;
  params.backBufferHeight = 0;
  params.windowed = true;
  params.enableAutoDepthStencil = false;
  return params;
}

Gfx::PresentParams DXCanvasDevice::ParamsOf(const DXDeviceParam& param, uint32_t format) {
  return ParamsFor(param.width, param.height, format, param.windowed != 0);
}

// Builds the device and everything that hangs on it. A null context returns before device_ is
// touched; a failed Create leaves device_ null. Both CreateDevice methods call Release first,
// because sprite_ and line_ are built on the old device and must not outlive it.
bool DXCanvasDevice::CreateDeviceOn(Wnd::GlContext* context, const Gfx::PresentParams& params) {
  if (!context)
    return false;
  device_ = Gfx::Device::Create(*context, params, nullptr);
  if (!device_)
    return false;
  {
    std::lock_guard lock(paramsMutex_);
    presentParams_ = device_->GetPresentParams(); // a zero size has become the window's
  }
  const uint32_t w = device_->GetPresentParams().backBufferWidth, h = device_->GetPresentParams().backBufferHeight;
  backBufferWidth_ = w;
  backBufferHeight_ = h;
  sprite_ = std::make_unique<Gfx::Sprite>(*device_);
  line_ = std::make_unique<Gfx::Line>(*device_);
  device_->SetViewport({0, 0, w, h, 0.0f, 1.0f});
  device_->SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha);
  device_->SetRenderState(Gfx::kRsDestBlend, Gfx::kBlendInvSrcAlpha);
  // The host gets the new objects only once the viewport and the usual alpha blending are set.
  host_->DeviceCreated(*device_, *sprite_, *line_);
  logicWidth_ = int32_t(w);
  logicHeight_ = int32_t(h);
  // Set last: SetLogicSize refuses to act until the flag is true, so it cannot change the sizes
  // while they are being filled in here.
  deviceReady_ = true;
  return true;
}

int32_t DXCanvasDevice::CreateExtraDevice(const DXDeviceParam* param) {
  // The old extra device goes first, even when the record is null and nothing replaces it.
  extraDevice_.reset();
  if (!param)
    return 0;
  extraDevice_ =
      Gfx::Device::CreateOffline(ParamsFor(param->width, param->height, param->format, param->windowed != 0));
  return extraDevice_ ? 1 : 0;
}

int32_t DXCanvasDevice::DeviceBegin(int32_t clear, uint32_t colour) {
  RD_TRY
  if (!device_)
    return 1;
  if (clear)
    device_->Clear(Gfx::kClearTarget | Gfx::kClearZBuffer, colour, 1.0f, 0);
  device_->BeginScene();
  // Starts the frame with no transform, so one left on the sprite by an earlier frame does not
  // carry over.
  if (sprite_)
    sprite_->SetTransform(Gfx::Matrix4::Identity());
  return 1;
  RD_CATCH("DXCanvas::DeviceBegin")
}

bool DXCanvasDevice::SetLogicSize(int32_t width, int32_t height) {
  if (!deviceReady_.load())
    return false;
  // The sign tests matter because of the casts: a width of -1 becomes a huge unsigned number and
  // must not count as equal. Returns true only when the size was taken; negative sizes are then
  // held at 0. The device itself is not reset here.
  if (uint32_t(width) == backBufferWidth_.load() && uint32_t(height) == backBufferHeight_.load() && width >= 0 &&
      height >= 0)
    return false;
  width = std::max(width, 0);
  height = std::max(height, 0);
  SetBackBufferSize(uint32_t(width), uint32_t(height));
  ClientStateCL::Instance().logicWidth = uint16_t(width);
  ClientStateCL::Instance().logicHeight = uint16_t(height);
  logicWidth_ = width;
  logicHeight_ = height;
  return true;
}

int32_t DXCanvasDevice::ChangeDevice(const uint16_t size[2], bool windowed) {
  {
    std::lock_guard lock(paramsMutex_);
    // The stored format goes back through BackBufferFormat as a plain number, so the 16-bit and
    // X8R8G8B8 formats survive a change only while the values of Gfx::Format match the numbers
    // tested there.
    const uint32_t format = uint32_t(presentParams_.backBufferFormat);
    // The height comes first in the array: {768, 1024} asks for 1024 x 768.
    presentParams_ = ParamsFor(size[1], size[0], format, windowed);
  }
  backBufferWidth_ = size[1];
  backBufferHeight_ = size[0];
  host_->RequestChangeAtFrameEnd();
  Os::DebugOutput("Change Device\n");
  return 1;
}

void DXCanvasDevice::PlaceWindow(bool fullScreen) {
  if (!window_)
    return;
  const Wnd::WindowGeometry g = window_->Geometry();
  if (fullScreen) {
    const Wnd::Rect screen{0, 0, g.screen.Width(), g.screen.Height()};
    window_->RequestPlacement(Wnd::WindowStyle::Popup,
                              Wnd::AdjustRectForStyle(screen, Wnd::WindowStyle::Popup, g.frame));
    ClientStateCL::Instance().logicWidth = uint16_t(screen.Width());
    ClientStateCL::Instance().logicHeight = uint16_t(screen.Height());
    return;
  }
  const int32_t W = g.workArea.Width(), H = g.workArea.Height();
  const Gfx::PresentParams p = GetPresentParams();
  int32_t width = int32_t(p.backBufferWidth), height = int32_t(p.backBufferHeight);
  // Centre the current window, then size its client area to the logical size.
  int32_t left = W / 2 - g.window.Width() / 2;
  int32_t top = H / 2 - g.window.Height() / 2;
  Wnd::Rect rect =
      Wnd::AdjustRectForStyle({left, top, left + width, top + height}, Wnd::WindowStyle::Captioned, g.frame);
  if (rect.Width() > W || rect.Height() > H) {
    // Too large for the work area: shrink the logical size by the excess.
    if (rect.Width() > W)
      width = W - g.frame.Horizontal();
    if (rect.Height() > H)
      height = H - g.frame.Vertical();
    width = std::max(width, 1);
    height = std::max(height, 1);
    left = W / 2 - width / 2;
    top = H / 2 - height / 2;
    rect = Wnd::AdjustRectForStyle({left, top, left + width, top + height}, Wnd::WindowStyle::Captioned, g.frame);
    // The shrunken size must reach the stored parameters, because ResetDeviceUntilDone reads them
    // next and would otherwise ask for the size that did not fit.
    SetBackBufferSize(uint32_t(width), uint32_t(height));
    logicWidth_ = width;
    logicHeight_ = height;
    ClientStateCL::Instance().logicWidth = uint16_t(width);
    ClientStateCL::Instance().logicHeight = uint16_t(height);
  }
  // Moves the window without resizing it: a rectangle from -20 to 800 becomes 0 to 820.
  if (rect.left < 0)
    rect = {0, rect.top, rect.Width(), rect.bottom};
  if (rect.top < 0)
    rect = {rect.left, 0, rect.right, rect.Height()};
  // The work area need not start at the screen's corner.
  rect = {rect.left + g.workArea.left, rect.top + g.workArea.top, rect.right + g.workArea.left,
          rect.bottom + g.workArea.top};
  window_->RequestPlacement(Wnd::WindowStyle::Captioned, rect);
}

void DXCanvasDevice::NotifyLost() {
  // The draw side is told first here and last in NotifyReset, so it is out of action while the
  // fonts, drawers, receivers and scene image are without their resources.
  host_->DrawSideLost();
  host_->GameFontsLost();
  if (line_)
    line_->OnLostDevice();
  if (sprite_)
    sprite_->OnLostDevice();
  {
    std::lock_guard lock(receiversMutex_);
    // Those registered as the reset begins; each is told only while it is
    // still registered, so one that leaves (itself or another) while being
    // told neither makes the next one miss its turn nor is told later.
    resetReceivers_ = receivers_;
    for (IRDLostDeviceReceiver* r : resetReceivers_)
      if (IsRegistered(r))
        r->LostDevice();
  }
  if (host_->SceneImageLost())
    sleep_(100);
}

void DXCanvasDevice::NotifyReset() {
  host_->GameFontsReset();
  if (line_)
    line_->OnResetDevice();
  if (sprite_)
    sprite_->OnResetDevice();
  {
    std::lock_guard lock(receiversMutex_);
    // Goes through the list saved by NotifyLost, so a receiver added since then gets no reset call
    // without a lost call before it.
    for (IRDLostDeviceReceiver* r : resetReceivers_)
      if (IsRegistered(r))
        r->ResetDevice();
    resetReceivers_.clear();
  }
  host_->SceneImageReset(backBufferWidth_.load(), backBufferHeight_.load());
  host_->DrawSideReset();
}

void DXCanvasDevice::ResetDeviceUntilDone() {
  if (!device_)
    return;
  const Gfx::PresentParams previous = device_->GetPresentParams();
  for (;;) {
    sleep_(100);
    // Read afresh on each pass, so a size changed while the device refuses is used on the next
    // try.
    const Gfx::PresentParams wanted = GetPresentParams();
    const Gfx::HResult r = device_->Reset(wanted);
    if (!Gfx::Failed(r))
      break;
    if (r == Gfx::kErrInvalidCall) {
      // Parameters this device can never take (a size beyond its limits):
      // retrying would hang the draw thread, and the game thread with it.
      RDLogCL::Instance()->LogF("Reset Device Failed:%d %ux%u", int(r), wanted.backBufferWidth,
                                wanted.backBufferHeight);
      std::lock_guard lock(paramsMutex_);
      // Puts back the parameters the device last ran with; the next pass asks for those instead.
      presentParams_ = previous;
    }
  }
  const Gfx::PresentParams now = device_->GetPresentParams();
  // Stores what the device really got, which may differ from what was asked, as when a zero size
  // has become the window's.
  SetBackBufferSize(now.backBufferWidth, now.backBufferHeight);
}

// Blocks its thread on purpose: the waits add up to at least 1.2 seconds for a windowed reset, 500
// + 300 + 100 + 300 ms. The window is placed first because PlaceWindow may shrink the size the
// device is then asked for.
int32_t DXCanvasDevice::Reset() {
  resetting_ = true;
  sleep_(500);
  const bool fullScreen = ClientStateCL::Instance().fullScreen.load() != 0;
  PlaceWindow(fullScreen);
  sleep_(300);
  // Cleared before the pointer is published, so a thread that finds pendingReset_ waits for this
  // reset and does not pass on the signal of the one before.
  resetEvent_.Reset();
  pendingReset_ = &resetEvent_;
  NotifyLost();
  ResetDeviceUntilDone();
  NotifyReset();
  if (GetPresentParams().windowed) {
    sleep_(300);
    // Posted after every windowed reset; the game only lays out again.
    if (window_)
      window_->PostMessage(Wnd::kMsgLogicSizeChanged, 0, 0);
  }
  logicWidth_ = int32_t(backBufferWidth_.load());
  logicHeight_ = int32_t(backBufferHeight_.load());
  resetting_ = false;
  // The pointer goes before the signal: newcomers no longer find a reset to wait for, and Set
  // releases those already waiting.
  pendingReset_ = nullptr;
  resetEvent_.Set();
  return 1;
}

void DXCanvasDevice::Release() {
  // The flag falls before anything is destroyed, and the line and sprite go before the device they
  // were built on. The stored parameters are kept.
  deviceReady_ = false;
  line_.reset();
  sprite_.reset();
  device_.reset();
  extraDevice_.reset();
}

void DXCanvasDevice::AddLostDeviceReceiver(IRDLostDeviceReceiver* receiver) {
  if (!receiver)
    return;
  std::lock_guard lock(receiversMutex_);
  // Adding a receiver again moves it to the end and does not list it twice, so it is told once per
  // reset.
  receivers_.erase(std::remove(receivers_.begin(), receivers_.end(), receiver), receivers_.end());
  receivers_.push_back(receiver);
}

void DXCanvasDevice::RemoveLostDeviceReceiver(IRDLostDeviceReceiver* receiver) {
  std::lock_guard lock(receiversMutex_);
  auto it = std::find(receivers_.begin(), receivers_.end(), receiver);
  // Removal alone is enough during a reset: the notify loops work on a saved list but check each
  // entry against receivers_ before calling it.
  if (it != receivers_.end())
    receivers_.erase(it);
}

// Takes no lock; the caller must hold receiversMutex_, as the notify loops do.
bool DXCanvasDevice::IsRegistered(IRDLostDeviceReceiver* receiver) const {
  return std::find(receivers_.begin(), receivers_.end(), receiver) != receivers_.end();
}

size_t DXCanvasDevice::LostDeviceReceiverCount() const {
  std::lock_guard lock(receiversMutex_);
  return receivers_.size();
}
