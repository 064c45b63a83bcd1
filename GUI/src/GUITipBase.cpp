/*
 * Keeps a tooltip as a flat list of drawing items and replays it on the canvas at each Render. The
 * Add methods append records with offsets from the box corner, and nothing is drawn until Render
 * runs BeforeRender, DrawFrame and DrawItems in that order. Items are painted in the order they
 * were added. DrawItems changes the canvas's font and shader on the way, so its flushes and resets
 * depend on their exact places.
 */
#include "GUI/src/GUITipBase.h"

#include <cinttypes>
#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "GUI/src/FrameDrawing.h"
#include "GUI/src/RDWnd2DImageCL.h"

// The cast registers the address as a GUITipBase pointer, the type FromHandle asks the registry
// for.
GUITipBase::GUITipBase(RDWnd2DBaseCL* owner)
    : owner_(owner), handle_(HandleKind::Tooltip, static_cast<GUITipBase*>(this)) {}

GUITipBase::~GUITipBase() = default;

void GUITipBase::Render(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return;
  // Runs before the box or the items are read, so an override can still move, resize or refill the
  // tooltip for this same frame.
  BeforeRender();
  DrawFrame(canvas);
  DrawItems(canvas);
  canvas->SpriteFlush();
  RD_CATCH("GUITipBase::Render")
}

void GUITipBase::SetStaticInfo(const std::string& text) {
  staticInfo_ = text;
  layoutFunction_.clear();
}

void GUITipBase::SetLayoutFunction(const std::string& name) {
  layoutFunction_ = name;
  staticInfo_.clear();
}

void GUITipBase::DrawFrame(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr || width_ <= 0 || height_ <= 0)
    return;
  FrameImages frame;
  for (int i = 0; i < FrameImages::kPieces; ++i)
    frame.ids[i] = kFrameIds[i];
  frame.colour = highlighted_ ? kHighlightFrameColour : 0xFFFFFFFFu;
  DrawAroundImage(canvas, x_, y_, width_, height_, frame);
  // Texts are not drawn in the sprite batch: the frame goes out first, so
  // that the items land on it.
  canvas->SpriteFlush();
  RD_CATCH("GUITipBase::DrawFrame")
}

void GUITipBase::DrawItems(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return;
  const std::string savedFont = canvas->GetFontName();
  for (const TipItem& item : items_) {
    // With the box at (100, 50), an item at (8, 20) lands on (108, 70); SetPos therefore moves the
    // whole content without touching the items.
    const int32_t x = x_ + item.x, y = y_ + item.y;
    switch (item.kind) {
    case TipItem::kLine: canvas->DrawLine(x, y, x + item.length, y, item.colour); break;
    case TipItem::kText:
      // A font chosen by an earlier text stays selected, so an item with an empty font inherits
      // that one, not savedFont.
      if (!item.font.empty())
        canvas->SelectFont(item.font.c_str());
      canvas->DrawText(x, y, item.text.c_str(), item.colour);
      break;
    case TipItem::kImage:
      if (item.gray) {
        canvas->SetPixelShader(ShaderCodeFactory::Instance()->GetPixelShader(RDWnd2DImageCL::kGrayShaderKind));
        canvas->SetShaderFloat(RDWnd2DImageCL::kGrayRate, 1.0f);
      }
      if (item.width != 0)
        DrawStretched(canvas, item.imageId, x, y, item.width, item.height);
      else
        canvas->DrawImageEx(x, y, item.imageId, item.colour, 0);
      // The image must leave the batch while its shader is still set, and before a later text,
      // which bypasses the batch, is drawn over it.
      canvas->SpriteFlush();
      // Switched off at once, so that later items are not grey.
      if (item.gray)
        canvas->SetPixelShader(nullptr);
      break;
    }
  }
  canvas->SelectFont(savedFont.c_str());
  RD_CATCH("GUITipBase::DrawItems")
}

void GUITipBase::AddLine(int32_t x, int32_t y, int32_t length, int32_t fourth, uint32_t colour) {
  if (length <= 0)
    return;
  TipItem item;
  item.kind = TipItem::kLine;
  item.x = x;
  item.y = y;
  item.length = length;
  item.lineArg = fourth;
  item.colour = colour;
  items_.push_back(std::move(item));
}

void GUITipBase::AddText(const std::string& text, int32_t x, int32_t y, uint32_t colour, const std::string& font) {
  if (text.empty())
    return;
  TipItem item;
  item.kind = TipItem::kText;
  item.text = text;
  item.x = x;
  item.y = y;
  item.colour = colour;
  item.font = font;
  items_.push_back(std::move(item));
}

void GUITipBase::AddImage(uint32_t imageId, int32_t x, int32_t y, uint32_t colour, bool gray, int32_t width,
                          int32_t height) {
  if (imageId == 0)
    return;
  TipItem item;
  item.kind = TipItem::kImage;
  item.imageId = imageId;
  item.x = x;
  item.y = y;
  item.colour = colour;
  item.gray = gray;
  item.width = width;
  item.height = height;
  items_.push_back(std::move(item));
}

void GUITipBase::SetParamInt(const std::string& key, int32_t value) {
  // The longest value, -2147483648, takes 11 characters and the NUL.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  params_[key] = text;
}

void GUITipBase::SetParamUInt(const std::string& key, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  params_[key] = text;
}

void GUITipBase::SetParamUInt64(const std::string& key, uint64_t value) {
  // The largest value has 20 digits, more than the 16 bytes used for the 32-bit values can hold.
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  params_[key] = text;
}
