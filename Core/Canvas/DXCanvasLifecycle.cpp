// Construction, start-up and destruction of the canvas, and its side of the
// device and the draw thread.
#include <cstdio>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/RDLogCL.h"
#include "Platform/Render/Line.h"

namespace {
DXCanvas::ShaderKindGetter g_shaderKind = nullptr;
constexpr uint32_t kNoPixelShader = 6;
} // namespace

void DXCanvas::SetShaderKindGetter(ShaderKindGetter getter) noexcept { g_shaderKind = getter; }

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
  currentFont_ = nullptr;
  fonts_.clear();
  manager_.reset();
}

int32_t DXCanvas::Init(int32_t imageMode) {
  // Image mode (loose image files) keeps its own texture maps; both modes
  // share the interpreter until those caches exist.
  imageMode_ = imageMode == 1 ? 1 : 0;
  draw_ = std::make_unique<CanvasDraw>(this);
  draw_->SetIntervalTable(animIntervals_.data());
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
}

void DXCanvas::DrawSideLost() {
  if (draw_)
    draw_->OnLostDevice();
}

void DXCanvas::GameFontsLost() {
  for (auto& f : fonts_)
    if (f)
      f->OnLostDevice();
}

void DXCanvas::GameFontsReset() {
  for (auto& f : fonts_)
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
  case kControlLoadFonts:
    LoadFonts();
    break;
  case kControlResetDevice:
    device_.Reset();
    break;
  default:
    // Surfaces and image tables arrive with the render-target and image
    // table support; until then no surface or table exists to change.
    break;
  }
}

void DXCanvas::ReleaseSurfaceNow(uint32_t) {}

void DXCanvas::OnThreadEnd() { ReleaseDeviceObjects(); }

void DXCanvas::ExecuteBuffer(CommandBuffer* buffer) {
  if (draw_ && buffer)
    draw_->Execute(*buffer);
}

// ---- fonts ----------------------------------------------------------------

void DXCanvas::LoadFonts() {
  // The fonts themselves come from the font settings; whatever is loaded,
  // "system" is the font drawn with first.
  SelectFont("system");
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

// ---- seams of the image table, loader and tile pool -----------------------

RDSmartPtr<ITexture> DXCanvas::GetImageTexture(uint32_t) { return {}; }
ImageFileInfo DXCanvas::GetImageInfoFromFile(const char*) { return {}; }
int32_t DXCanvas::IsImageAvailable(uint32_t) { return 0; }
Gfx::TexturePtr DXCanvas::GetPooledTexture(int32_t, int32_t) { return {}; }
void DXCanvas::ReleasePooledTexture(const Gfx::TexturePtr&, int32_t, int32_t) {}
void DXCanvas::UpdataImageHashTable(uint32_t, const FileHashRecord*, uint32_t) {}
