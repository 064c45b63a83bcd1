// Construction, start-up and destruction of the canvas, and its side of the
// device and the draw thread.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CanvasSurfaceSupport.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/RDLogCL.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Platform/Render/Line.h"
#include "Platform/Window/MainWindow.h"

namespace {
DXCanvas::ShaderKindGetter g_shaderKind = nullptr;
std::atomic<CanvasImageSupportFactory> g_imageSupportFactory{nullptr};
constexpr uint32_t kNoPixelShader = 6;
} // namespace

void DXCanvas::SetShaderKindGetter(ShaderKindGetter getter) noexcept { g_shaderKind = getter; }

void SetCanvasImageSupportFactory(CanvasImageSupportFactory factory) noexcept { g_imageSupportFactory = factory; }
CanvasImageSupportFactory GetCanvasImageSupportFactory() noexcept { return g_imageSupportFactory.load(); }

DXCanvas::DXCanvas(Wnd::MainWindow* window, int32_t fullScreen, int32_t width, int32_t height,
                   int32_t multiThreadedDevice, int32_t useThread)
    : hwnd_(window), animIntervals_(size_t(kAnimTableSize), 0) {
  device_.SetHost(static_cast<IDXDeviceHost*>(this));
  RDLogCL::Instance()->LogF("canvas begin");
  if (window) {
    if (!device_.TestDevice(window))
      throw 0;
    RDLogCL::Instance()->LogF("Direct3DCreate9");
  }
  useThread_ = useThread;
  RDLogCL::Instance()->LogF("new CommandBufferManager");
  manager_ = std::make_unique<CommandBufferManager>();
  const std::string animPath = GetExePath() + "\\Setting\\AnimSetting.xml";
  RDLogCL::Instance()->LogF("%s", animPath.c_str());
  LoadAnimSetting(animPath.c_str());
  device_.SetLogicSizeFields(width, height);
  deviceParams_.height = uint16_t(height);
  deviceParams_.width = uint16_t(width);
  deviceParams_.format = kBackBufferR5G6B5;
  deviceParams_.windowed = fullScreen ? 0 : 1;
  deviceParams_.window = window;
  deviceParams_.multithreaded = uint32_t(multiThreadedDevice);
}

DXCanvas::~DXCanvas() {
  // The thread goes first: it releases the device objects as it ends, on
  // the thread that holds the GL context.
  if (drawThread_)
    drawThread_->Stop(kWaitInfinite);
  else
    ReleaseDeviceObjects();
  drawThread_.reset();
  draw_.reset();
  surfaceSupport_.reset();
  imageSupport_.reset();
  currentFont_ = nullptr;
  fonts_.clear();
  fontHandOver_.clear();
  madeFonts_.clear();
  manager_.reset();
}

// The libraries that serve a canvas install themselves once per process
// (InstallCanvasSupport). A canvas without one still records, but draws no
// image, text, surface or shader: it says so once, as it starts.
void DXCanvas::ReportMissingSupport() {
  std::string missing;
  if (!g_imageSupportFactory.load())
    missing += " textures";
  if (!GetCanvasFontLoader())
    missing += " fonts";
  if (!GetCanvasSurfaceSupportFactory())
    missing += " surfaces";
  if (!GetCanvasShaderSource() || !g_shaderKind)
    missing += " shaders";
  if (!missing.empty())
    RDLogCL::Instance()->LogF("canvas: no support installed for%s; nothing of those is drawn", missing.c_str());
}

int32_t DXCanvas::Init(int32_t imageMode) {
  ReportMissingSupport();
  // Image mode (loose image files) keeps its own texture maps; both modes
  // share the interpreter until those caches exist.
  imageMode_ = imageMode == 1 ? 1 : 0;
  if (CanvasImageSupportFactory factory = g_imageSupportFactory.load())
    imageSupport_ = factory(*this, imageMode_);
  draw_ = imageSupport_ ? imageSupport_->MakeCanvasDraw(this) : nullptr;
  if (!draw_)
    draw_ = std::make_unique<CanvasDraw>(this);
  draw_->SetIntervalTable(animIntervals_.data());
  if (CanvasSurfaceSupportFactory factory = GetCanvasSurfaceSupportFactory())
    surfaceSupport_ = factory(*this);
  draw_->SetSurfaces(surfaceSupport_.get());
  draw_->SetShaderLookup([this](uint32_t kind) -> Gfx::PixelShader* {
    const CanvasShaderSource source = GetCanvasShaderSource();
    return source ? source(*this, kind) : nullptr;
  });
  if (!hwnd_)
    return 1;
  if (useThread_) {
    drawThread_.reset(new DrawThread(static_cast<DrawThreadHost*>(this), manager_.get()));
    draw_->SetResetsAtFrameEnd(true);
    drawThread_->Post(kControlCreateDevice, std::make_unique<DrawControlValue<DXDeviceParam>>(deviceParams_));
    drawThread_->Post(kControlLoadFonts, nullptr);
    drawThread_->Start();
    return 1;
  }
  if (CreateDevice(&deviceParams_))
    LoadFonts();
  return 1;
}

// ---- device ---------------------------------------------------------------

int32_t DXCanvas::TestDevice() { return hwnd_ ? device_.TestDevice(hwnd_) : 0; }

int32_t DXCanvas::CreateDevice(const DXDeviceParam* params) { return device_.CreateDevice(params); }

int32_t DXCanvas::CreateExtraDevice(const DXDeviceParam* params) { return device_.CreateExtraDevice(params); }

int32_t DXCanvas::ChangeDevice(const uint16_t size[2]) { return device_.ChangeDevice(size); }

int32_t DXCanvas::ChangeDevice(int32_t width, int32_t height, int32_t windowed) {
  const uint16_t size[2] = {uint16_t(std::clamp(height, 1, 0xFFFF)), uint16_t(std::clamp(width, 1, 0xFFFF))};
  return device_.ChangeDevice(size, windowed != 0);
}

void DXCanvas::SetLogicSize(int32_t width, int32_t height) {
  if (!device_.SetLogicSize(width, height))
    return;
  if (drawThread_)
    drawThread_->Post(kControlResetDevice, nullptr);
  else
    device_.Reset();
}

void DXCanvas::GetScreenSize(int32_t* width, int32_t* height) {
  if (width)
    *width = int32_t(device_.BackBufferWidth());
  if (height)
    *height = int32_t(device_.BackBufferHeight());
}

void DXCanvas::DeviceCreated(Gfx::Device& device, Gfx::Sprite& sprite, Gfx::Line& line) {
  if (draw_)
    draw_->SetDevice(&device, &sprite, &line);
  if (imageSupport_)
    imageSupport_->DeviceCreated(device);
}

void DXCanvas::DrawSideLost() {
  if (draw_)
    draw_->OnLostDevice();
}

// The reset runs on the draw thread: it tells the game side's fonts through
// the list it made them in, never the game thread's own list.
void DXCanvas::GameFontsLost() {
  for (auto& f : madeFonts_)
    if (f)
      f->OnLostDevice();
}

void DXCanvas::GameFontsReset() {
  for (auto& f : madeFonts_)
    if (f)
      f->OnResetDevice();
}

void DXCanvas::DrawSideReset() {
  if (draw_)
    draw_->OnResetDevice();
}

void DXCanvas::RequestChangeAtFrameEnd() {
  if (draw_)
    draw_->RequestChange();
}

void DXCanvas::ReleaseDeviceObjects() {
  if (surfaceSupport_)
    surfaceSupport_->ReleaseAll();
  if (CanvasDeviceGoneHook gone = GetCanvasDeviceGoneHook())
    gone(*this);
  if (draw_) {
    draw_->OnLostDevice();
    draw_->SetDevice(nullptr, nullptr, nullptr);
  }
  device_.Release();
}

int32_t DXCanvas::DeviceSpriteBegin() {
  Gfx::Sprite* sprite = device_.GetSprite();
  return sprite ? sprite->Begin(spriteFlags_) : Gfx::kErrInvalidCall;
}

int32_t DXCanvas::DeviceSpriteEnd() {
  if (Gfx::Device* device = device_.GetDevice())
    device->SetPixelShader(nullptr);
  Gfx::Sprite* sprite = device_.GetSprite();
  return sprite ? sprite->End() : Gfx::kErrInvalidCall;
}

void DXCanvas::DrawPolyline(const float* points, uint32_t count, const uint32_t* colour, int32_t width) {
  Gfx::Line* line = device_.GetLine();
  if (!line || !points || !colour || count == 0)
    return;
  std::vector<Gfx::Vec2> vertices(count);
  for (uint32_t i = 0; i < count; ++i)
    vertices[i] = Gfx::Vec2{points[2 * i], points[2 * i + 1]};
  line->Begin();
  line->SetWidth(float(width));
  line->Draw(vertices.data(), count, *colour);
  line->End();
}

// This device draws sprites with fixed vertex processing only.
void DXCanvas::SetVertexShader(VertexShaderObject*) {}

void DXCanvas::SetPixelShader(DXPixelShader* shader) {
  const uint32_t kind = shader && g_shaderKind ? g_shaderKind(shader) : kNoPixelShader;
  DrawRecords::Word(Current(), kOpSetPixelShader, kind);
}

// ---- draw thread ----------------------------------------------------------

void DXCanvas::HandleControl(int32_t kind, DrawControlData* data) {
  switch (kind) {
  case kControlCreateDevice:
    if (auto* p = dynamic_cast<DrawControlValue<DXDeviceParam>*>(data))
      CreateDevice(&p->value);
    break;
  case kControlLoadFonts: LoadFonts(); break;
  case kControlResetDevice: device_.Reset(); break;
  case kControlInstallImageTable:
    if (auto* p = dynamic_cast<DrawControlValue<ImageTableData>*>(data); p && imageSupport_)
      imageSupport_->InstallDrawTable(p->value);
    break;
  case kControlInstallImageBucket:
    if (auto* p = dynamic_cast<DrawControlValue<ImageHashData>*>(data); p && imageSupport_)
      imageSupport_->InstallDrawBucket(p->value);
    break;
  case kControlCreateSurface:
    if (auto* p = dynamic_cast<DrawControlValue<SurfaceRequest>*>(data); p && surfaceSupport_)
      surfaceSupport_->Create(p->value.width, p->value.height, p->value.flags, p->value.surfaceId);
    break;
  case kControlReleaseSurface:
    if (auto* p = dynamic_cast<DrawControlValue<uint32_t>*>(data); p && surfaceSupport_ && p->value != 0)
      surfaceSupport_->Release(p->value);
    break;
  default: break;
  }
}

// The releases the draw thread deferred to the end of its pass.
void DXCanvas::ReleaseSurfaceNow(uint32_t surfaceId) {
  if (surfaceSupport_ && surfaceId != 0)
    surfaceSupport_->ReleaseDeferred(surfaceId);
}

void DXCanvas::OnThreadEnd() {
  ReleaseDeviceObjects();
  // The context stays with the window: let go of it here, or no other
  // thread (a later draw thread, the window's own teardown) could take it.
  if (hwnd_ && hwnd_->Context())
    hwnd_->Context()->Release();
}

void DXCanvas::ExecuteBuffer(CommandBuffer* buffer) {
  if (draw_ && buffer)
    draw_->Execute(*buffer);
}

// ---- fonts ----------------------------------------------------------------

void DXCanvas::LoadFonts() {
  // The fonts come from the font settings through the font library, made
  // into a list of this thread's own and handed to the game side whole.
  std::vector<RDSmartPtr<IRDFont>> made = madeFonts_;
  if (CanvasFontLoader loader = GetCanvasFontLoader())
    loader(*this, made);
  madeFonts_ = made;
  {
    std::lock_guard lock(fontHandOverMutex_);
    fontHandOver_ = std::move(made);
    fontsWaiting_.store(true, std::memory_order_release);
  }
  // Whatever is loaded, "system" is the font drawn with first.
  if (!drawThread_) {
    SelectFont("system");
    return;
  }
  // On the draw thread the game's current buffer belongs to the game thread
  // and must not be written: the draw side selects "system" directly, the
  // game side when it takes the fonts.
  for (auto& f : madeFonts_)
    if (f && f->IsName("system")) {
      if (draw_) {
        CommandBuffer select(64);
        DrawRecords::SelectFont(&select, "system");
        draw_->Execute(select);
      }
      break;
    }
}

// ---- reads of the interpreter ---------------------------------------------

RDSmartPtr<ITexture> DXCanvas::GetTexture(uint32_t id) { return GetImageTexture(id); }

RDSmartPtr<ITexture> DXCanvas::GetDrawTexture(uint32_t id) {
  return draw_ ? draw_->GetTexture(id, nullptr, 1) : RDSmartPtr<ITexture>();
}

float DXCanvas::GetDrawScaleX() { return draw_ ? draw_->TransformElement(1, 1) : 1.0f; }
float DXCanvas::GetDrawScaleY() { return draw_ ? draw_->TransformElement(2, 2) : 1.0f; }

const float* DXCanvas::GetDrawSpriteCenter() {
  static const float kZero[3] = {0.0f, 0.0f, 0.0f};
  return draw_ ? draw_->SpriteCenter() : kZero;
}

uint32_t DXCanvas::GetTextOutlineColour() { return draw_ ? draw_->OutlineColour() : 0xC8222222u; }

// ---- image table, textures and tile pool (the texture library) ---------------

RDSmartPtr<ITexture> DXCanvas::GetImageTexture(uint32_t id) {
  return imageSupport_ ? imageSupport_->GetImageTexture(id) : RDSmartPtr<ITexture>();
}

void DXCanvas::TrimImageCache() {
  if (imageSupport_)
    imageSupport_->GameUpkeep();
}

ImageFileInfo DXCanvas::GetImageInfoFromFile(const char* path) {
  return imageSupport_ ? imageSupport_->GetImageInfoFromFile(path) : ImageFileInfo{};
}

int32_t DXCanvas::IsImageAvailable(uint32_t id) { return imageSupport_ ? imageSupport_->IsImageAvailable(id) : 0; }

Gfx::TexturePtr DXCanvas::GetPooledTexture(int32_t width, int32_t height) {
  return imageSupport_ ? imageSupport_->GetPooledTexture(width, height) : Gfx::TexturePtr();
}

void DXCanvas::ReleasePooledTexture(const Gfx::TexturePtr& texture, int32_t width, int32_t height) {
  if (imageSupport_)
    imageSupport_->ReleasePooledTexture(texture, width, height);
}

RDSmartPtr<ITexture> DXCanvas::CreateTexture(uint32_t id) {
  return imageSupport_ ? imageSupport_->CreateTexture(id) : RDSmartPtr<ITexture>();
}

RDSmartPtr<ITexture> DXCanvas::CreateTextureFromFile(const char* path, uint32_t format) {
  return imageSupport_ ? imageSupport_->CreateTextureFromFile(path, format) : RDSmartPtr<ITexture>();
}

void DXCanvas::UpdataImageHashTable(uint32_t bucket, const FileHashRecord* entries, uint32_t count) {
  try {
    if (!imageSupport_ || bucket >= 200)
      return;
    ImageHashData data;
    data.bucket = bucket;
    data.count = entries ? count : 0;
    if (data.count > 0) {
      data.ids.reset(new uint32_t[data.count]);
      for (uint32_t i = 0; i < data.count; ++i)
        data.ids[i] = entries[i].id;
    }
    imageSupport_->InstallGameBucket(data);
    // An emptied bucket travels too: the draw side must not keep the old ids.
    if (drawThread_)
      drawThread_->Post(kControlInstallImageBucket, std::make_unique<DrawControlValue<ImageHashData>>(data));
    else
      imageSupport_->InstallDrawBucket(data);
  } catch (...) {
    RDLogCL::Instance()->LogException("File:%s Function:%s Line:%d", __FILE__, "DXCanvas::UpdataImageHashTable",
                                      __LINE__);
    throw 0;
  }
}

void DXCanvas::InstallImageTable(const ImageTableData& table) {
  if (!imageSupport_)
    return;
  imageSupport_->InstallGameTable(table);
  if (drawThread_)
    drawThread_->Post(kControlInstallImageTable, std::make_unique<DrawControlValue<ImageTableData>>(table));
  else
    imageSupport_->InstallDrawTable(table);
}
