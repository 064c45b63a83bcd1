#pragma once
// The plainest batched drawing the device can do: textured, colour-modulated
// rectangles of one texture in one GL draw, and lines in another, with
// source-alpha blending. It has no state rules and no sorting; benchmarks use
// it as the baseline of what drawing costs at the least.
#include <cstdint>
#include <vector>

#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Texture.h"

namespace Gfx {

class Device;

class RawBatch {
public:
  explicit RawBatch(Device& device);
  ~RawBatch();

  // The texture of every rectangle of the batch; null draws plain colour.
  void SetTexture(const TexturePtr& texture) { texture_ = texture; }
  // Source rectangle in texels (whole texture when null).
  void AddRect(float x, float y, float width, float height, uint32_t colour, const Rect* source = nullptr);
  void AddLine(float x1, float y1, float x2, float y2, uint32_t colour);
  // Draws and empties the batch.
  void Draw();
  size_t Rects() const noexcept { return rectVertices_.size() / kFloatsPerVertex / 6; }

private:
  static constexpr size_t kFloatsPerVertex = 6; // x, y, z, colour bits, u, v
  Device& device_;
  TexturePtr texture_;
  std::vector<float> rectVertices_;
  std::vector<float> lineVertices_;
};

} // namespace Gfx
