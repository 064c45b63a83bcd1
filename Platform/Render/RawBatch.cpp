/*
 * Collects rectangles and lines as flat float arrays laid out like Vertex, then draws them in at
 * most two GL draws. The texture is read both when a source rectangle is added and when Draw runs,
 * so set it before adding and keep it until drawing.
 */
#include "Platform/Render/RawBatch.h"

#include <cstring>

#include "Platform/Render/Device.h"
#include "Platform/Render/RenderGl.h"

namespace Gfx {
namespace {

// Copies the colour's bits unchanged into a float slot; a numeric conversion would spoil them.
void Push(std::vector<float>& out, float x, float y, uint32_t colour, float u, float v) {
  float c;
  std::memcpy(&c, &colour, sizeof c);
  out.insert(out.end(), {x, y, 0.0f, c, u, v});
}

} // namespace

RawBatch::RawBatch(Device& device) : device_(device) {}

RawBatch::~RawBatch() = default;

void RawBatch::AddRect(float x, float y, float width, float height, uint32_t colour, const Rect* source) {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (texture_ && source) {
    // Texels become 0-1 coordinates: left 16 and right 48 of a 64-wide texture give 0.25 and 0.75.
    const float tw = float(texture_->Width()), th = float(texture_->Height());
    u0 = float(source->left) / tw;
    v0 = float(source->top) / th;
    u1 = float(source->right) / tw;
    v1 = float(source->bottom) / th;
  }
  auto& o = rectVertices_;
  // Two triangles sharing a diagonal; Rects() counts on six vertices each.
  Push(o, x, y, colour, u0, v0);
  Push(o, x + width, y, colour, u1, v0);
  Push(o, x, y + height, colour, u0, v1);
  Push(o, x + width, y, colour, u1, v0);
  Push(o, x + width, y + height, colour, u1, v1);
  Push(o, x, y + height, colour, u0, v1);
}

void RawBatch::AddLine(float x1, float y1, float x2, float y2, uint32_t colour) {
  // Half a pixel moves the ends to pixel centres: (10, 20) becomes (10.5, 20.5).
  Push(lineVertices_, x1 + 0.5f, y1 + 0.5f, colour, 0, 0);
  Push(lineVertices_, x2 + 0.5f, y2 + 0.5f, colour, 0, 0);
}

void RawBatch::Draw() {
  if (!device_.IsOffline()) {
    static_assert(sizeof(Vertex) == kFloatsPerVertex * sizeof(float));
    DeviceGl& gl = device_.Gl();
    if (!rectVertices_.empty())
      gl.Draw(GL_TRIANGLES, reinterpret_cast<const Vertex*>(rectVertices_.data()),
              rectVertices_.size() / kFloatsPerVertex, texture_.get());
    if (!lineVertices_.empty())
      gl.Draw(GL_LINES, reinterpret_cast<const Vertex*>(lineVertices_.data()), lineVertices_.size() / kFloatsPerVertex,
              nullptr);
  }
  // Emptied offline too, so an undrawn batch doesn't grow.
  rectVertices_.clear();
  lineVertices_.clear();
}

} // namespace Gfx
