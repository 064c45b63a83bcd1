/*
 * Manages an off-screen surface by id: creation and release go to the canvas, while drawing into
 * it is recorded in the canvas's current command buffer. Create comes first, as without a canvas
 * the drawing calls record nothing; BeginRender and EndRender then enclose the drawing meant for
 * the surface.
 */
#include "Core/Shader/RenderTargetImage.h"

#include <atomic>

#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/InfoTexture.h"

namespace {
// Automatic ids are given out for the life of the process.
std::atomic<uint32_t> g_nextId{RenderTargetImage::kFirstAutomaticId};
} // namespace

RenderTargetImage::~RenderTargetImage() {
  if (canvas_)
    canvas_->ReleaseOffScreenSurface(id_);
  texture_ = nullptr;
}

void RenderTargetImage::Create(DXCanvas* canvas, int32_t width, int32_t height, uint32_t flags, uint32_t id) {
  // With id 0 each call takes a new number, so making an image again this way also releases the
  // surface it had on its canvas.
  const uint32_t newId = id != 0 ? id : g_nextId.fetch_add(1);
  // Made again under another id (or on another canvas): the old surface
  // would otherwise stay until the canvas goes.
  if (canvas_ && created_ && (newId != id_ || canvas != canvas_))
    canvas_->ReleaseOffScreenSurface(id_);
  width_ = uint16_t(width);
  height_ = uint16_t(height);
  canvas_ = canvas;
  id_ = newId;
  if (canvas_)
    canvas_->CreateOffScreenSurface(id_, width, height, flags);
  // The record is empty, so the id and size are set by hand below.
  texture_ = new InfoTexture(PackRecord{}, canvas);
  texture_->SetId(id_);
  texture_->SetWidth(uint32_t(width));
  texture_->SetHeight(uint32_t(height));
  created_ = 1;
}

int32_t RenderTargetImage::BeginRender(const CanvasRect* rectangle, uint32_t clearColour) {
  if (!canvas_)
    return 1;
  const CanvasRect whole{0, 0, int32_t(height_), int32_t(width_)};
  DrawRecords::BeginTarget(canvas_->GetCommandBufferManager()->CurrentBuffer(), id_, clearColour,
                           rectangle ? *rectangle : whole);
  return 1;
}

void RenderTargetImage::EndRender() {
  if (!canvas_)
    return;
  CommandBuffer* buffer = canvas_->GetCommandBufferManager()->CurrentBuffer();
  DrawRecords::EndTarget(buffer, id_);
  if (flushOnEnd_ && buffer) {
    // The buffer has to carry the target's id before the flush hands it over.
    buffer->target = id_;
    canvas_->CommandBufferFlush();
  }
}

void RenderTargetImage::Draw(int32_t x, int32_t y, uint32_t colour) {
  if (canvas_)
    canvas_->DrawTargetImage(id_, x, y, colour);
}
