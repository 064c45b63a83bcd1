#pragma once
// What the scene benchmarks share: a canvas that records the calls of a
// frame while `capture` is on (pictures, clipped pictures, texts, flushes,
// state pushes and pops, origin, scale and sprite centre) and counts the
// command buffers its draw thread has replayed; the baseline's replay of
// those calls straight at a canvas; and avatar settings that give every
// part the same 120 ms frame time.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvasCL.h"
#include "GameBaseLib/AvatarServices.h"

// One canvas call of a frame, replayed by the baseline.
struct CanvasOp {
  enum Kind { Draw, Rect, Text, NarrowText, Flush, Push, Pop, Origin, Scale, Centre } kind;
  int32_t x = 0, y = 0;
  uint32_t id = 0, value = 0;
  CanvasRect rect{};
  float fx = 0, fy = 0;
  std::vector<uint16_t> units;
  int32_t bytes = 0;
  std::string narrow;
};

class CapturingCanvas : public DXCanvasCL {
public:
  using DXCanvasCL::DXCanvasCL;
  ~CapturingCanvas() override { StopDrawThread(); }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    executed.fetch_add(1);
  }
  bool DrawTexture(int32_t x, int32_t y, RDSmartPtr<ITexture> texture, uint32_t colour, int32_t frame) override {
    if (capture && texture)
      captured.push_back({CanvasOp::Draw, x, y, texture->GetId(), colour});
    return DXCanvasCL::DrawTexture(x, y, std::move(texture), colour, frame);
  }
  bool DrawImageRect(int32_t x, int32_t y, const CanvasRect* source, uint32_t id) override {
    if (capture && source) {
      CanvasOp op{CanvasOp::Rect, x, y, id};
      op.rect = *source;
      captured.push_back(op);
    }
    return DXCanvasCL::DrawImageRect(x, y, source, id);
  }
  void DrawTextWide(int32_t byteLength, int32_t units, int32_t x, int32_t y, const uint16_t* text,
                    uint32_t colour) override {
    if (capture && text && units > 0) {
      CanvasOp op{CanvasOp::Text, x, y, 0, colour};
      op.units.assign(text, text + units);
      op.bytes = byteLength;
      captured.push_back(std::move(op));
    }
    DXCanvasCL::DrawTextWide(byteLength, units, x, y, text, colour);
  }
  void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) override {
    if (capture && text) {
      CanvasOp op{CanvasOp::NarrowText, x, y, 0, colour};
      op.narrow = text;
      captured.push_back(std::move(op));
    }
    DXCanvasCL::DrawText(x, y, text, colour);
  }
  void SpriteFlush() override {
    if (capture)
      captured.push_back({CanvasOp::Flush});
    DXCanvasCL::SpriteFlush();
  }
  void PushRenderState(uint32_t state, uint32_t value) override {
    if (capture)
      captured.push_back({CanvasOp::Push, 0, 0, state, value});
    DXCanvasCL::PushRenderState(state, value);
  }
  void PopRenderState(uint32_t state) override {
    if (capture)
      captured.push_back({CanvasOp::Pop, 0, 0, state});
    DXCanvasCL::PopRenderState(state);
  }
  void SetOrigin(int32_t x, int32_t y) override {
    if (capture)
      captured.push_back({CanvasOp::Origin, x, y});
    DXCanvasCL::SetOrigin(x, y);
  }
  void SetScale(float sx, float sy) override {
    if (capture) {
      CanvasOp op{CanvasOp::Scale};
      op.fx = sx;
      op.fy = sy;
      captured.push_back(op);
    }
    DXCanvasCL::SetScale(sx, sy);
  }
  void SetSpriteCenter(float x, float y, float z) override {
    if (capture) {
      CanvasOp op{CanvasOp::Centre};
      op.fx = x;
      op.fy = y;
      captured.push_back(op);
    }
    DXCanvasCL::SetSpriteCenter(x, y, z);
  }
  std::atomic<int> executed{0};
  bool capture = false;
  std::vector<CanvasOp> captured;
};

// Replays recorded calls at the canvas, as the frame made them (narrow
// texts are counted, not replayed). `oneByOne` flushes the sprite after
// every image and text: each goes to the device as a draw of its own.
inline void ReplayCanvasOps(ICanvas* canvas, const std::vector<CanvasOp>& ops, bool oneByOne = false) {
  for (const CanvasOp& op : ops) {
    if (oneByOne && (op.kind == CanvasOp::Draw || op.kind == CanvasOp::Rect || op.kind == CanvasOp::Text))
      canvas->SpriteFlush();
    switch (op.kind) {
    case CanvasOp::Draw: canvas->DrawImageEx(op.x, op.y, op.id, op.value, 0); break;
    case CanvasOp::Rect: canvas->DrawImageRect(op.x, op.y, &op.rect, op.id); break;
    case CanvasOp::Text:
      canvas->DrawTextWide(op.bytes, int32_t(op.units.size()), op.x, op.y, op.units.data(), op.value);
      break;
    case CanvasOp::NarrowText: break;
    case CanvasOp::Flush: canvas->SpriteFlush(); break;
    case CanvasOp::Push: canvas->PushRenderState(op.id, op.value); break;
    case CanvasOp::Pop: canvas->PopRenderState(op.id); break;
    case CanvasOp::Origin: canvas->SetOrigin(op.x, op.y); break;
    case CanvasOp::Scale: canvas->SetScale(op.fx, op.fy); break;
    case CanvasOp::Centre: canvas->SetSpriteCenter(op.fx, op.fy, 0.0f); break;
    }
  }
}

class UniformAvatarSettings : public IAvatarSettingSource {
public:
  const std::vector<int32_t>* GetAvatarSetting(int32_t key) override { return key == 0 ? &list_ : nullptr; }

private:
  std::vector<int32_t> list_ = std::vector<int32_t>(25, 120);
};
