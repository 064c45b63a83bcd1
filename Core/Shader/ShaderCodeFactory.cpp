#include "Core/Shader/ShaderCodeFactory.h"

#include "Core/Canvas/CanvasSurfaceSupport.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Shader/IShader.h"
#include "Platform/Render/Device.h"
#include "Platform/Window/GlContext.h"
#include "Platform/Window/MainWindow.h"

namespace {

uint32_t KindOf(const DXPixelShader* shader) { return uint32_t(shader->GetKind()); }

Gfx::PixelShader* ShaderOfKind(DXCanvas& canvas, uint32_t kind) {
  return kind < uint32_t(ShaderCodeFactory::kKinds)
             ? ShaderCodeFactory::Instance()->GetDeviceShader(canvas, int32_t(kind))
             : nullptr;
}

void DeviceGone(DXCanvas& canvas) { ShaderCodeFactory::Instance()->CanvasDeviceGone(canvas); }

} // namespace

void InstallShaderSupport() {
  DXCanvas::SetShaderKindGetter(&KindOf);
  SetCanvasShaderSource(&ShaderOfKind);
  SetCanvasDeviceGoneHook(&DeviceGone);
}

ShaderCodeFactory* ShaderCodeFactory::Instance() {
  // Lives until the process ends, as canvases may tell it of a reset late.
  static ShaderCodeFactory* const factory = new ShaderCodeFactory();
  return factory;
}

ShaderCodeFactory::~ShaderCodeFactory() = default;

void ShaderCodeFactory::Init(ICanvas* canvas) {
  {
    std::lock_guard lock(mutex_);
    DXCanvas* dx = dynamic_cast<DXCanvas*>(canvas);
    if (dx != canvas_)
      shaders_.clear();
    canvas_ = dx;
  }
  InstallShaderSupport();
  // Outside the factory's lock: the canvas tells its receivers under its
  // own, and LostDevice then takes the factory's.
  if (canvas)
    canvas->AddLostDeviceReceiver(this);
}

bool ShaderCodeFactory::OnDrawingThread() const {
  if (!canvas_)
    return false;
  // The context first: the device is the draw thread's to read.
  Wnd::MainWindow* window = canvas_->Device().GetWindow();
  if (!window || !window->Context() || !window->Context()->IsCurrent())
    return false;
  Gfx::Device* device = canvas_->Device().GetDevice();
  return device && !device->IsOffline();
}

DXPixelShader* ShaderCodeFactory::GetPixelShader(int32_t kind) {
  std::lock_guard lock(mutex_);
  for (auto& shader : shaders_)
    if (shader->GetKind() == kind)
      return shader.get();
  const IShader* source = IShader::ForKind(kind);
  if (!source)
    return nullptr;
  if (!OnDrawingThread()) {
    // The game thread while the draw thread owns the device: a stand-in
    // that records the kind.
    if (!canvas_ || !canvas_->GetDrawThread())
      return nullptr;
    auto& standIn = standIns_[size_t(kind)];
    if (!standIn)
      standIn = std::make_unique<DXPixelShader>(canvas_, kind);
    return standIn.get();
  }
  auto shader = std::make_unique<DXPixelShader>(canvas_, kind);
  // A compiler error leaves an entry without a program: the kind then draws
  // with the fixed pipeline until the device is lost.
  if (shader->Compile(*canvas_->Device().GetDevice(), *source) && !shader->CreateShader())
    return nullptr;
  shaders_.push_back(std::move(shader));
  return shaders_.back().get();
}

Gfx::PixelShader* ShaderCodeFactory::GetDeviceShader(DXCanvas& asking, int32_t kind) {
  std::lock_guard lock(mutex_);
  if (&asking != canvas_)
    return nullptr; // shaders belong to the device of the factory's canvas
  DXPixelShader* shader = GetPixelShader(kind);
  return shader ? shader->GetD3DShader() : nullptr;
}

void ShaderCodeFactory::CanvasDeviceGone(DXCanvas& canvas) {
  std::lock_guard lock(mutex_);
  if (&canvas != canvas_)
    return;
  shaders_.clear();
  canvas_ = nullptr;
}

bool ShaderCodeFactory::LostDevice() {
  std::lock_guard lock(mutex_);
  shaders_.clear();
  return true;
}

size_t ShaderCodeFactory::CachedCount() const {
  std::lock_guard lock(mutex_);
  return shaders_.size();
}
