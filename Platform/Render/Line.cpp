/*
 * Draws polylines at once through the device's GL layer, as one-pixel lines or as quads. Begin
 * saves the device states it is about to change and End puts them back; Draw builds its vertices
 * in a buffer reused between calls, and wraps itself in Begin and End when the caller has not.
 */
#include "Platform/Render/Line.h"

#include <cmath>

#include "Platform/Render/Device.h"
#include "Platform/Render/RenderGl.h"

namespace Gfx {
namespace {
// The save and restore loops cover the first four entries; kRsZEnable is kept apart in savedZ_.
constexpr uint32_t kSavedStates[] = {kRsAlphaBlendEnable, kRsSrcBlend, kRsDestBlend, kRsAlphaTestEnable, kRsZEnable};
}

Line::Line(Device& device) : device_(device) {}

Line::~Line() = default;

HResult Line::Begin() {
  // A nested Begin would overwrite the caller's saved states with the line's own.
  if (begun_)
    return kErrInvalidCall;
  begun_ = true;
  for (size_t i = 0; i < 4; ++i)
    savedBlend_[i] = device_.GetRenderState(kSavedStates[i]);
  savedZ_ = device_.GetRenderState(kRsZEnable);
  // Held as a plain pointer, so the shader must live until End.
  savedShader_ = device_.GetPixelShader();
  savedTexture_ = device_.GetTexture(0);
  device_.SetRenderState(kRsAlphaBlendEnable, 1);
  device_.SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
  device_.SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
  device_.SetRenderState(kRsAlphaTestEnable, 0);
  device_.SetRenderState(kRsZEnable, 0);
  device_.SetPixelShader(nullptr);
  device_.SetTexture(0, nullptr);
  return kOk;
}

HResult Line::End() {
  if (!begun_)
    return kErrInvalidCall;
  begun_ = false;
  for (size_t i = 0; i < 4; ++i)
    device_.SetRenderState(kSavedStates[i], savedBlend_[i]);
  device_.SetRenderState(kRsZEnable, savedZ_);
  device_.SetPixelShader(savedShader_);
  device_.SetTexture(0, savedTexture_);
  savedTexture_.reset();
  return kOk;
}

HResult Line::Draw(const Vec2* points, uint32_t count, uint32_t colour) {
  if (!points || count < 2)
    return kErrInvalidCall;
  if (!begun_) {
    // Begin sets begun_, so the inner call goes straight to drawing, and End runs even if that
    // call fails.
    Begin();
    const HResult r = Draw(points, count, colour);
    End();
    return r;
  }
  if (device_.IsOffline())
    return kErrInvalidCall;
  auto& v = vertices_;
  v.clear();
  // Pixel centres lie on integer coordinates, as in D3D; GL's lie on halves.
  if (width_ <= 1.0f) {
    // Each segment gives its own pair of vertices: 3 points make 4.
    for (uint32_t i = 0; i + 1 < count; ++i) {
      v.push_back({points[i].x + 0.5f, points[i].y + 0.5f, 0.0f, colour, 0.0f, 0.0f});
      v.push_back({points[i + 1].x + 0.5f, points[i + 1].y + 0.5f, 0.0f, colour, 0.0f, 0.0f});
    }
    device_.Gl().Draw(GL_LINES, v.data(), v.size(), nullptr);
    // GL leaves out a line's last pixel; D3D draws it.
    const Vertex last{points[count - 1].x + 0.5f, points[count - 1].y + 0.5f, 0.0f, colour, 0.0f, 0.0f};
    device_.Gl().Draw(GL_POINTS, &last, 1, nullptr);
    return kOk;
  }
  const float half = width_ * 0.5f;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const float x1 = points[i].x + 0.5f, y1 = points[i].y + 0.5f;
    const float x2 = points[i + 1].x + 0.5f, y2 = points[i + 1].y + 0.5f;
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Repeated points would divide by zero below. If all points coincide, nothing is drawn and the
    // call still succeeds.
    if (length == 0.0f)
      continue;
    // The segment's normal, scaled to half the width. From (0, 0) to (10, 0) at width 4 it is (0,
    // 2), so the quad spans 2 pixels to either side.
    const float nx = -dy / length * half, ny = dx / length * half;
    const Vertex a{x1 + nx, y1 + ny, 0, colour, 0, 0}, b{x1 - nx, y1 - ny, 0, colour, 0, 0};
    const Vertex c{x2 + nx, y2 + ny, 0, colour, 0, 0}, d{x2 - nx, y2 - ny, 0, colour, 0, 0};
    v.insert(v.end(), {a, c, b, c, d, b});
  }
  if (!v.empty())
    device_.Gl().Draw(GL_TRIANGLES, v.data(), v.size(), nullptr);
  return kOk;
}

HResult Line::SetWidth(float width) {
  // Written as a negation so that NaN is refused along with zero and negatives.
  if (!(width > 0.0f))
    return kErrInvalidCall;
  width_ = width;
  return kOk;
}

HResult Line::SetAntialias(bool on) {
  antialias_ = on;
  return kOk;
}

HResult Line::OnLostDevice() {
  // Ending here restores the states and lets go of the saved texture.
  if (begun_)
    End();
  return kOk;
}

HResult Line::OnResetDevice() { return kOk; }

} // namespace Gfx
