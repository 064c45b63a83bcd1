#include "Core/Canvas/CanvasDraw.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/SaturatingCast.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/LayerCache.h"
#include "Platform/Render/Line.h"
#include "Platform/Render/PixelShader.h"
#include "Platform/Render/RawBatch.h"
#include "Platform/Render/RenderStates.h"
#include "Platform/Render/Sprite.h"
#include "Platform/Window/MainWindow.h"

namespace {

std::atomic<bool> g_asyncTextureLoad{false};

constexpr uint32_t kDayKeys = 144;

// Length of a 0-terminated text starting at `p` within `n` bytes; -1 when
// the terminator is missing.
int64_t TextLength(const uint8_t* p, uint32_t n) noexcept {
  const void* end = std::memchr(p, 0, n);
  return end ? static_cast<const uint8_t*>(end) - p : -1;
}

const char* Text(const uint8_t* p) noexcept { return reinterpret_cast<const char*>(p); }

CanvasRect RectAt(const uint8_t* p) noexcept {
  return ToCanvasRect(RecordRect{ReadI32(p), ReadI32(p + 4), ReadI32(p + 8), ReadI32(p + 12)});
}

bool IsGated(uint32_t op) noexcept {
  switch (op) {
  case kOpDrawImage:
  case kOpDrawImagePart:
  case kOpSelectFont:
  case kOpDrawTextWide:
  case kOpDrawText:
  case kOpSetTransform:
  case kOpSetSpriteCenter:
  case kOpSpriteBegin:
  case kOpSpriteEnd:
  case kOpSpriteFlush:
  case kOpSetAlphaBlend:
  case kOpPushRenderState:
  case kOpPopRenderState:
  case kOpFillRect:
  case kOpDrawLine: return true;
  default: return false;
  }
}

// Records that only queue images on the sprite or change what later images
// and texts are queued with: the sprite's closed segments (texts and
// flushes marked as order marks) may stay queued across them. Every other
// record may change a state the queued images are drawn with, or draw by
// other means, so the closed segments are drawn first.
bool KeepsSpriteBatch(uint32_t op) noexcept {
  switch (op) {
  case kOpDrawImage:
  case kOpDrawImagePart:
  case kOpSelectFont:
  case kOpSetTextOutlineColour:
  case kOpDrawTextWide:
  case kOpDrawText:
  case kOpSetTransform:
  case kOpSetSpriteCenter:
  case kOpSpriteFlush:
  case kOpSetAsyncTextureLoad:
  case kOpSetFontGrow:
  case kOpHalfAlphaNext:
  case kOpGlowNext:
  case kOpSetFontSpacing:
  case kOpNop:
  case kOpBeginStaticLayer:
  case kOpEndStaticLayer: return true;
  default: return false;
  }
}

// Records that may come between the two ends of a static layer while its
// picture is kept: they only queue its images.
bool KeepsStaticLayer(uint32_t op) noexcept {
  switch (op) {
  case kOpDrawImage:
  case kOpDrawImagePart:
  case kOpSpriteFlush:
  case kOpSetAsyncTextureLoad:
  case kOpHalfAlphaNext:
  case kOpNop:
  case kOpEndStaticLayer: return true;
  default: return false;
  }
}

// Whether the payload holds what the record reads. Unknown opcodes are
// never well-formed.
bool WellFormed(uint32_t op, const uint8_t* p, uint32_t n) noexcept {
  switch (op) {
  case kOpDrawImage: return n >= 20;
  case kOpDrawImagePart: return n >= 36;
  case kOpSelectFont: return TextLength(p, n) >= 0;
  case kOpDrawTextWide: return n >= 38 && (uint64_t(ReadU32(p)) * 2 + 38) <= n;
  case kOpDrawText: return n >= 37 && (uint64_t(ReadU32(p)) + 37) <= n;
  case kOpSetTransform: return n >= 64;
  case kOpSetSpriteCenter: return n >= 12;
  case kOpCreateSurface: return n >= 16;
  case kOpBeginTarget: return n >= 24;
  case kOpSpriteBegin:
  case kOpSpriteEnd:
  case kOpSpriteFlush:
  case kOpEndFrame:
  case kOpApplyDayLight:
  case kOpNop: return true;
  case kOpSetTextOutlineColour:
  case kOpReleaseSurface:
  case kOpEndTarget:
  case kOpSetAlphaBlend:
  case kOpPopRenderState:
  case kOpSetAsyncTextureLoad:
  case kOpSetPixelShader:
  case kOpSetFontGrow:
  case kOpHalfAlphaNext:
  case kOpSetFontSpacing:
  case kOpEndStaticLayer: return n >= 4;
  case kOpBeginStaticLayer: return n >= 12;
  case kOpPushRenderState:
  case kOpBeginFrame:
  case kOpSetTextureStage: return n >= 8;
  case kOpGlowNext: return n >= 16;
  case kOpFillRect:
  case kOpDrawLine: return n >= 20;
  case kOpDrawImageFile: return n >= 33 && TextLength(p + 32, n - 32) >= 0;
  case kOpSetShaderFloat: return n >= 5 && TextLength(p + 4, n - 4) >= 0;
  case kOpSetShaderVector: return n >= 17 && TextLength(p + 16, n - 16) >= 0;
  case kOpSaveSurface: return n >= 5 && TextLength(p + 4, n - 4) >= 0;
  default: return false;
  }
}

} // namespace

void SetAsyncTextureLoadFlag(bool on) noexcept { g_asyncTextureLoad = on; }
bool AsyncTextureLoadFlag() noexcept { return g_asyncTextureLoad.load(); }

std::vector<LightKeyframe>& LightKeyframes() {
  static std::vector<LightKeyframe> table;
  return table;
}

bool LookupLightKeyframe(int32_t key, LightKeyframe* out) {
  const auto& table = LightKeyframes();
  if (table.empty())
    return false;
  for (const auto& e : table) {
    if (e.key == key) {
      *out = e;
      return true;
    }
  }
  if (key > table.front().key && key < table.back().key) {
    for (size_t i = 0; i + 1 < table.size(); ++i) {
      const LightKeyframe& a = table[i];
      const LightKeyframe& b = table[i + 1];
      if (a.key < key && key < b.key) {
        const float t = float(key - a.key) / float(b.key - a.key);
        LightKeyframe r;
        r.key = key;
        for (int k = 0; k < 3; ++k) {
          r.light[k] = a.light[k] + (b.light[k] - a.light[k]) * t;
          r.modifyR[k] = a.modifyR[k] + (b.modifyR[k] - a.modifyR[k]) * t;
          r.modifyG[k] = a.modifyG[k] + (b.modifyG[k] - a.modifyG[k]) * t;
          r.modifyB[k] = a.modifyB[k] + (b.modifyB[k] - a.modifyB[k]) * t;
        }
        *out = r;
        return true;
      }
    }
  }
  *out = table.front();
  return true;
}

CanvasDraw::CanvasDraw(DXCanvas* canvas) : canvas_(canvas) {}

CanvasDraw::~CanvasDraw() = default;

void CanvasDraw::SetDevice(Gfx::Device* device, Gfx::Sprite* sprite, Gfx::Line* line) {
  device_ = device;
  sprite_ = sprite;
  line_ = line;
  pendingFills_ = 0;
  lineRunOpen_ = false;
  lineBatch_ = device ? std::make_unique<Gfx::RawBatch>(*device) : nullptr;
  layerCache_ = device && sprite ? std::make_unique<Gfx::LayerCache>(*device, *sprite) : nullptr;
  fillTexture_.reset();
  // A new device starts from its own defaults: forget what was pushed.
  for (auto& s : renderStateStacks_)
    s.clear();
}

void CanvasDraw::AddFont(RDSmartPtr<IRDFont> font) {
  if (font)
    fonts_.push_back(std::move(font));
}

float CanvasDraw::TransformElement(int row, int col) const noexcept { return transform_(row - 1, col - 1); }

int32_t CanvasDraw::IsAnim(uint32_t id) const noexcept {
  return intervalTable_ && intervalTable_[id / 100000u] >= 1 ? 1 : 0;
}

// ---- execution ------------------------------------------------------------

void CanvasDraw::Execute(const CommandBuffer& buffer) {
  frameOpen_ = 1;
  // Whatever ends the buffer draws the runs still open.
  struct RunsEnd {
    CanvasDraw* draw;
    ~RunsEnd() {
      try {
        draw->EndFillRun();
        draw->EndLineRun();
      } catch (...) {}
    }
  } runsEnd{this};
  CommandReader reader(buffer);
  uint32_t op = 0, n = 0;
  const uint8_t* p = nullptr;
  bool ok = true;
  while (reader.Next(&op, &p, &n)) {
    if (op != kOpFillRect)
      EndFillRun();
    if (op != kOpDrawLine)
      EndLineRun();
    // Anything else inside a kept layer: its images draw as usual.
    if (layerCache_ && layerCache_->Collecting() &&
        (!KeepsStaticLayer(op) || (glowNext_ && (op == kOpDrawImage || op == kOpDrawImagePart))))
      layerCache_->Abandon();
    // A glowing image pushes blend states: what is queued before it is
    // drawn first, as with any other state change.
    if (sprite_ && (!KeepsSpriteBatch(op) || (glowNext_ && (op == kOpDrawImage || op == kOpDrawImagePart))))
      sprite_->FlushClosed();
    if (!ExecuteRecord(op, p, n)) {
      ok = false;
      break;
    }
  }
  // Nothing marked stays queued past the buffer: the draw thread may do
  // other work before the next one.
  if (layerCache_ && layerCache_->Collecting())
    layerCache_->Abandon();
  if (sprite_)
    sprite_->FlushClosed();
  if (!ok || reader.Malformed()) {
    // The game never writes such a record: the buffer is corrupt. Drawing
    // stops for this buffer only; one line is enough to find it.
    if (corruptBuffers_++ == 0)
      RDLogCL::Instance()->LogF("CanvasDraw: corrupt draw buffer (record %u at offset %u), rest skipped", op,
                                reader.Offset());
  }
}

bool CanvasDraw::ExecuteRecord(uint32_t op, const uint8_t* p, uint32_t n) {
  if (!WellFormed(op, p, n))
    return false;
  if (IsGated(op) && !(targetOk_ && frameOpen_))
    return true;
  if ((op == kOpBeginFrame || op == kOpEndFrame) && !frameOpen_)
    return true;

  switch (op) {
  case kOpDrawImage:
    // Points at the ends of the int range (a picture sent off the screen)
    // come as floats that round past them: held there, not overflowed.
    DrawById(ReadU32(p), SaturatingInt32(ReadF32(p + 4)), SaturatingInt32(ReadF32(p + 8)), ReadU32(p + 16), nullptr);
    break;
  case kOpDrawImagePart: {
    const CanvasRect source = RectAt(p + 4);
    DrawById(ReadU32(p), SaturatingInt32(ReadF32(p + 20)), SaturatingInt32(ReadF32(p + 24)), ReadU32(p + 32), &source);
    break;
  }
  case kOpSelectFont:
    for (auto& f : fonts_) {
      if (f && f->IsName(Text(p))) {
        currentFont_ = f.get();
        currentFont_->SetGrow(fontGrow_ != 0);
        break;
      }
    }
    break;
  case kOpSetTextOutlineColour: outlineColour_ = ReadU32(p); break;
  case kOpDrawTextWide:
  case kOpDrawText:
    if (currentFont_) {
      const uint32_t count = ReadU32(p);
      const CanvasRect box = RectAt(p + 12);
      if (op == kOpDrawTextWide) {
        // Copied out: the units need not be aligned inside the buffer.
        std::vector<uint16_t>& units = textUnits_;
        units.resize(size_t(count) + 1);
        std::memcpy(units.data(), p + 36, size_t(count) * 2 + 2);
        currentFont_->DrawTextWEx(canvas_, units.data(), ReadI32(p + 4), ReadI32(p + 8), ReadU32(p + 32), &box,
                                  ReadU32(p + 28), int32_t(count));
      } else {
        currentFont_->DrawTextEx(canvas_, Text(p + 36), ReadI32(p + 4), ReadI32(p + 8), ReadU32(p + 32), &box,
                                 ReadU32(p + 28), int32_t(count));
      }
      // The text is drawn over what came before it and under what comes
      // after: an order mark, so consecutive texts and images batch.
      if (sprite_)
        sprite_->Barrier();
    }
    break;
  case kOpSetTransform:
    std::memcpy(transform_.m.data(), p, 64);
    if (sprite_)
      sprite_->SetTransform(transform_);
    break;
  case kOpSetSpriteCenter: spriteCenter_ = {ReadF32(p), ReadF32(p + 4), ReadF32(p + 8)}; break;
  case kOpCreateSurface:
    if (surfaces_)
      surfaces_->Create(ReadI32(p) & 0xFFFF, ReadI32(p + 4) & 0xFFFF, ReadU32(p + 8), ReadU32(p + 12));
    break;
  case kOpReleaseSurface:
    if (surfaces_ && ReadU32(p) != 0)
      surfaces_->Release(ReadU32(p));
    break;
  case kOpBeginTarget: {
    const uint32_t id = ReadU32(p);
    if (!surfaces_ || !surfaces_->Texture(id)) {
      targetOk_ = 0;
      frameOpen_ = 0;
    } else if (targetOk_ && frameOpen_) {
      const CanvasRect viewport{ReadI32(p + 8), ReadI32(p + 12), ReadI32(p + 16), ReadI32(p + 20)};
      // Drawing meant for the surface must not land on the screen; the
      // frame around it goes on after record 12.
      if (!surfaces_->BeginRender(id, ReadU32(p + 4), viewport))
        targetOk_ = 0;
    }
    break;
  }
  case kOpEndTarget:
    if (!targetOk_)
      targetOk_ = 1;
    else if (surfaces_)
      surfaces_->EndRender(ReadU32(p));
    break;
  case kOpSpriteBegin:
    if (sprite_)
      sprite_->Begin(spriteFlags_);
    break;
  case kOpSpriteEnd:
    if (sprite_)
      sprite_->End();
    if (device_)
      device_->SetPixelShader(nullptr);
    break;
  case kOpSpriteFlush:
    // The same pixels as a flush here (closed segments are drawn before any
    // record that could tell the difference), batched with what follows.
    if (sprite_)
      sprite_->Barrier();
    break;
  case kOpSetAlphaBlend:
    SetStateCached(Gfx::kRsAlphaTestEnable, ReadU32(p));
    SetStateCached(Gfx::kRsAlphaBlendEnable, ReadU32(p));
    break;
  case kOpPushRenderState: PushState(ReadU32(p), ReadU32(p + 4)); break;
  case kOpPopRenderState: PopState(ReadU32(p)); break;
  case kOpBeginFrame:
    frameOpen_ = canvas_ ? canvas_->DeviceBegin(int32_t(ReadU32(p)), ReadU32(p + 4)) : 0;
    Flush();
    break;
  case kOpFillRect: FillRectInRun(ReadI32(p), ReadI32(p + 4), ReadI32(p + 8), ReadI32(p + 12), ReadU32(p + 16)); break;
  case kOpDrawLine: DrawLineInRun(ReadI32(p), ReadI32(p + 4), ReadI32(p + 8), ReadI32(p + 12), ReadU32(p + 16)); break;
  case kOpDrawImageFile:
    if (canvas_) {
      RDSmartPtr<ITexture> texture = FileTexture(Text(p + 32));
      if (texture) {
        const CanvasRect source = RectAt(p + 12);
        texture->DrawPart(ReadI32(p), ReadI32(p + 4), &source, ReadU32(p + 8), 0);
      }
    }
    break;
  case kOpSetAsyncTextureLoad: SetAsyncTextureLoadFlag(ReadU32(p) != 0); break;
  case kOpSetPixelShader: {
    const uint32_t kind = ReadU32(p);
    currentShader_ = shaderLookup_ ? shaderLookup_(kind) : nullptr;
    if (currentShader_ && kind == 3) {
      const float centre[4] = {0.02f, 0.2f, 0.0f, 0.0f};
      currentShader_->SetVector("Centern", centre);
    }
    if (device_)
      device_->SetPixelShader(currentShader_);
    break;
  }
  case kOpSetShaderFloat:
    if (currentShader_)
      currentShader_->SetFloat(Text(p + 4), ReadF32(p));
    break;
  case kOpSetShaderVector:
    if (currentShader_) {
      const float v[4] = {ReadF32(p), ReadF32(p + 4), ReadF32(p + 8), ReadF32(p + 12)};
      currentShader_->SetVector(Text(p + 16), v);
    }
    break;
  case kOpSetTextureStage:
    if (surfaces_ && device_) {
      if (RDSmartPtr<ITexture> t = surfaces_->Texture(ReadU32(p + 4)))
        device_->SetTexture(ReadU32(p), t->GetD3DTexture());
    }
    break;
  case kOpEndFrame: End(); break;
  case kOpSetFontGrow:
    fontGrow_ = int32_t(ReadU32(p));
    for (auto& f : fonts_)
      if (f)
        f->SetGrow(fontGrow_ != 0);
    break;
  case kOpHalfAlphaNext: halfAlphaNext_ = 1; break;
  case kOpGlowNext: glowNext_ = true; break;
  case kOpApplyDayLight: ApplyDayLight(); break;
  case kOpSaveSurface: {
    const uint32_t id = ReadU32(p);
    if (id >= kSurfaceIdBase && surfaces_)
      if (RDSmartPtr<ITexture> t = surfaces_->Texture(id))
        t->SaveAsTGA(Text(p + 4));
    break;
  }
  case kOpSetFontSpacing:
    for (auto& f : fonts_)
      if (f)
        f->SetSpacing(ReadI32(p));
    break;
  case kOpNop: break;
  case kOpBeginStaticLayer:
    if (layerCache_ && targetOk_ && frameOpen_) {
      // Another layer than last time: its picture is not the one kept.
      if (ReadU32(p) != layerKey_)
        layerCache_->Invalidate();
      layerKey_ = ReadU32(p);
      layerCache_->Begin(ReadI32(p + 4), ReadI32(p + 8));
    }
    break;
  case kOpEndStaticLayer:
    if (layerCache_ && layerCache_->Collecting())
      layerCache_->End();
    break;
  default: return false;
  }
  return true;
}

// ---- images ---------------------------------------------------------------

void CanvasDraw::DrawOnce(ITexture* texture, int32_t x, int32_t y, uint32_t colour, const CanvasRect* source) {
  if (source)
    texture->DrawPart(x, y, source, colour, 0);
  else
    texture->Draw(x, y, colour, 0);
}

void CanvasDraw::DrawById(uint32_t id, int32_t x, int32_t y, uint32_t colour, const CanvasRect* source) {
  if (id >= kSurfaceIdBase) {
    if (surfaces_)
      if (RDSmartPtr<ITexture> t = surfaces_->Texture(id))
        DrawOnce(t.get(), x, y, colour, source);
    return;
  }
  RDSmartPtr<ITexture> texture = GetTexture(id, nullptr, 1);
  if (!texture)
    return;
  if (!texture->IsLoaded() && texture->GetLoadHandle())
    texture->MakeTinyToImage(nullptr);
  if (halfAlphaNext_) {
    const uint32_t alpha = (colour >> 24) >> 1;
    DrawOnce(texture.get(), x, y, (alpha << 24) | (colour & 0x00FFFFFFu), source);
    halfAlphaNext_ = 0;
  } else if (glowNext_) {
    PushState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
    PushState(Gfx::kRsDestBlend, Gfx::kBlendOne);
    DrawOnce(texture.get(), x, y, colour, source);
    if (!source)
      Flush();
    const uint32_t a = (colour >> 24) / 2, r = ((colour >> 16) & 0xFF) / 6, g = ((colour >> 8) & 0xFF) / 6,
                   b = (colour & 0xFF) / 6;
    DrawOnce(texture.get(), x, y, (a << 24) | (r << 16) | (g << 8) | b, source);
    if (!source)
      Flush();
    PopState(Gfx::kRsSrcBlend);
    PopState(Gfx::kRsDestBlend);
    glowNext_ = false;
  } else {
    DrawOnce(texture.get(), x, y, colour, source);
  }
}

RDSmartPtr<ITexture> CanvasDraw::GetTexture(uint32_t id, ITexture* hint, int32_t useTable) {
  if (id == 0 || deviceLost_)
    return {};
  return textureMaker_ ? textureMaker_(id, hint != nullptr) : RDSmartPtr<ITexture>();
}

// ---- states ---------------------------------------------------------------

void CanvasDraw::SetStateCached(uint32_t state, uint32_t value) {
  if (device_)
    device_->SetRenderState(state, value);
  if (state < kRenderStates)
    renderStateCache_[state] = value;
}

void CanvasDraw::PushState(uint32_t state, uint32_t value) {
  if (state >= kRenderStates)
    return;
  auto& stack = renderStateStacks_[state];
  if (stack.empty()) {
    renderStateCache_[state] = device_ ? device_->GetRenderState(state) : 0;
    stack.push_back(renderStateCache_[state]);
  }
  const uint32_t top = stack.back();
  stack.push_back(value);
  if (value != top) {
    if (device_)
      device_->SetRenderState(state, value);
    renderStateCache_[state] = value;
  }
}

void CanvasDraw::PopState(uint32_t state) {
  if (state >= kRenderStates)
    return;
  auto& stack = renderStateStacks_[state];
  if (stack.size() <= 1)
    return;
  const uint32_t below = stack[stack.size() - 2];
  if (below != renderStateCache_[state]) {
    if (device_)
      device_->SetRenderState(state, below);
    renderStateCache_[state] = below;
  }
  stack.pop_back();
}

void CanvasDraw::Flush() {
  RD_TRY
  if (ClientStateCL::Instance().spriteFlush.load() && sprite_)
    sprite_->Flush();
  RD_CATCH("CanvasDraw::Flush")
}

// ---- filled rectangles ----------------------------------------------------

void CanvasDraw::CreateFillRectTexture() {
  RD_TRY
  if (fillTexture_ || !device_)
    return;
  Gfx::TexturePtr texture;
  if (Gfx::Failed(
          device_->CreateTexture(1, 1, 1, Gfx::kUsageDynamic, Gfx::Format::A8R8G8B8, Gfx::Pool::Default, texture)))
    return;
  Gfx::LockedRect locked;
  if (Gfx::Failed(texture->Lock(0, locked, nullptr, Gfx::kLockDiscard)))
    return;
  const uint32_t white = 0xFFFFFFFFu;
  std::memcpy(locked.bits, &white, 4);
  texture->Unlock(0);
  fillTexture_ = texture;
  RD_CATCH("CanvasDraw::CreateFillRectTexture")
}

bool CanvasDraw::QueueFill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  const float width = float(right - left);
  const float height = float(bottom - top);
  // An empty rectangle covers no pixel; dividing by its size would place
  // the fill at an infinite position.
  if (width == 0.0f || height == 0.0f || !sprite_)
    return false;
  CreateFillRectTexture();
  if (!fillTexture_)
    return false;
  const Gfx::Matrix4 saved = sprite_->GetTransform();
  sprite_->SetTransform(Gfx::Multiply(Gfx::Matrix4::Scaling(width, height, 0.0f), saved));
  const Gfx::Vec3 position{float(left) / width, float(top) / height, 0.0f};
  // The sprite places the image as it queues it: the transform may go back
  // at once.
  const bool queued = !Gfx::Failed(sprite_->Draw(fillTexture_, nullptr, nullptr, &position, colour));
  sprite_->SetTransform(saved);
  if (queued)
    CountFillDraw();
  return queued;
}

void CanvasDraw::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  RD_TRY
  if (QueueFill(left, top, right, bottom, colour))
    sprite_->Flush();
  RD_CATCH("CanvasDraw::FillRect")
}

void CanvasDraw::FillRectInRun(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  RD_TRY
  // A fill after other queued images is flushed with them (sorted among
  // them by texture), as a lone fill is. Fills after it would each be
  // flushed alone, in order, with one texture: queued together and flushed
  // once, they draw the same pixels in one draw.
  if (pendingFills_ == 0 && sprite_ && sprite_->Queued() > 0) {
    if (QueueFill(left, top, right, bottom, colour))
      sprite_->Flush();
    return;
  }
  if (QueueFill(left, top, right, bottom, colour))
    ++pendingFills_;
  RD_CATCH("CanvasDraw::FillRect")
}

void CanvasDraw::EndFillRun() {
  if (pendingFills_ == 0)
    return;
  pendingFills_ = 0;
  if (sprite_)
    sprite_->Flush();
}

void CanvasDraw::DrawLineInRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (!line_)
    return;
  // One-pixel lines of a run go into one draw between one Begin and End of
  // the line object (which set the states lines draw with).
  if (lineBatch_ && line_->GetWidth() <= 1.0f && (lineRunOpen_ || !Gfx::Failed(line_->Begin()))) {
    lineRunOpen_ = true;
    lineBatch_->AddLine(float(x1), float(y1), float(x2), float(y2), colour);
    // The last pixel, which GL leaves out of a line and D3D draws: a step of
    // one pixel from its centre covers exactly that pixel.
    lineBatch_->AddLine(float(x2), float(y2), float(x2) + 1.0f, float(y2), colour);
    return;
  }
  const Gfx::Vec2 points[2] = {{float(x1), float(y1)}, {float(x2), float(y2)}};
  line_->Begin();
  line_->Draw(points, 2, colour);
  line_->End();
}

void CanvasDraw::EndLineRun() {
  if (!lineRunOpen_)
    return;
  lineRunOpen_ = false;
  if (lineBatch_)
    lineBatch_->Draw();
  if (line_)
    line_->End();
}

// ---- day light ------------------------------------------------------------

void CanvasDraw::ApplyDayLight() {
  ClientStateCL& state = ClientStateCL::Instance();
  if (!state.dayLight.load())
    return;
  const int32_t t = state.dayTime.load();
  const int32_t key = t / 100;
  const float fraction = float(t - key * 100) / 100.0f;
  const int32_t nextKey = key + 1 < int32_t(kDayKeys) ? key + 1 : 0;
  LightKeyframe a, b;
  if (!LookupLightKeyframe(key, &a))
    return;
  LookupLightKeyframe(nextKey, &b);
  auto mix = [fraction](float x, float y) { return x + (y - x) * fraction; };
  const float light[4] = {mix(a.light[0], b.light[0]), mix(a.light[1], b.light[1]), mix(a.light[2], b.light[2]), 1.0f};
  const float modR[4] = {mix(a.modifyR[0], b.modifyR[0]), mix(a.modifyR[1], b.modifyR[1]),
                         mix(a.modifyR[2], b.modifyR[2]), 1.0f};
  const float modG[4] = {mix(a.modifyG[0], b.modifyG[0]), mix(a.modifyG[1], b.modifyG[1]),
                         mix(a.modifyG[2], b.modifyG[2]), 1.0f};
  const float modB[4] = {mix(a.modifyB[0], b.modifyB[0]), mix(a.modifyB[1], b.modifyB[1]),
                         mix(a.modifyB[2], b.modifyB[2]), 1.0f};
  Gfx::PixelShader* shader = shaderLookup_ ? shaderLookup_(0) : nullptr;
  if (device_)
    device_->SetPixelShader(shader);
  if (shader) {
    shader->SetVector("_Light", light);
    shader->SetVector("ModifyR", modR);
    shader->SetVector("ModifyG", modG);
    shader->SetVector("ModifyB", modB);
  }
}

// ---- end of frame ---------------------------------------------------------

void CanvasDraw::End() {
  RD_TRY
  // Statistics first, then the present with its lost-device test, the
  // cache upkeep and the per-second statistics; a reset comes last, so the
  // frame that starts it is counted and its caches kept up before it. A
  // canvas without a device (recording only) still keeps its caches.
  CountFrame();
  if (device_) {
    device_->EndScene();
    const Gfx::HResult hr = device_->Present();
    if (hr == Gfx::kOk) {
      deviceLost_ = 0;
    } else if (hr == Gfx::kErrInvalidCall || hr == Gfx::kErrDriverInternal || hr == Gfx::kErrDeviceLost) {
      const Gfx::HResult level = device_->TestCooperativeLevel();
      if (level == Gfx::kErrDeviceLost || level == Gfx::kErrDeviceNotReset)
        deviceLost_ = 1;
    }
  }
  UpkeepCaches();
  // In the same step: surfaces that live only while the window is in front
  // follow it.
  if (device_ && surfaces_ && canvas_) {
    if (Wnd::MainWindow* window = canvas_->Device().GetWindow()) {
      const int32_t foreground = window->IsForeground() ? 1 : 0;
      if (foreground != foreground_) {
        foreground_ = foreground;
        surfaces_->ForegroundChanged(foreground != 0);
      }
    }
  }
  RollOverStatistics();
  if (device_ && (deviceLost_ || changeRequested_.load())) {
    if (resetsAtFrameEnd_ && canvas_)
      canvas_->ResetDevice();
    changeRequested_ = 0;
  }
  RD_CATCH("CanvasDraw::End")
}

RDSmartPtr<ITexture> CanvasDraw::FileTexture(const char* path) {
  for (size_t i = 0; i < fileTextures_.size(); ++i) {
    if (fileTextures_[i].first == path) {
      if (i != 0)
        std::rotate(fileTextures_.begin(), fileTextures_.begin() + ptrdiff_t(i),
                    fileTextures_.begin() + ptrdiff_t(i) + 1);
      return fileTextures_.front().second;
    }
  }
  RDSmartPtr<ITexture> texture = canvas_->CreateTextureFromFile(path, 0);
  if (!texture)
    return texture; // a missing file may still arrive: asked again next time
  if (fileTextures_.size() >= kFileTextureCache)
    fileTextures_.pop_back();
  fileTextures_.insert(fileTextures_.begin(), {path, texture});
  return texture;
}

void CanvasDraw::OnLostDevice() {
  fileTextures_.clear();
  if (layerCache_)
    layerCache_->Invalidate();
  for (auto& f : fonts_)
    if (f)
      f->OnLostDevice();
  fillTexture_.reset();
  // The shader factory drops its shaders with the device: constants set
  // before the next record 24 must not reach the one that was selected.
  currentShader_ = nullptr;
}

void CanvasDraw::OnResetDevice() {
  for (auto& f : fonts_)
    if (f)
      f->OnResetDevice();
  CreateFillRectTexture();
  // The reset returned every render state to its default.
  for (auto& s : renderStateStacks_)
    s.clear();
}
