/*
 * Supplies the starting value of each render state and keeps the current values with a single
 * dirty flag. Reset fills the table from DefaultRenderState, and Set then changes single entries.
 * The flag tells the reader of the table whether anything has changed since ClearDirty.
 */
#include "Platform/Render/RenderStates.h"

namespace Gfx {

uint32_t DefaultRenderState(uint32_t state, bool autoDepth) noexcept {
  switch (state) {
  // Depth testing starts on only when autoDepth is set, while depth writes start on either way.
  case kRsZEnable: return autoDepth ? 1 : 0;
  case kRsFillMode: return 3;  // solid
  case kRsShadeMode: return 2; // Gouraud
  case kRsZWriteEnable:
  case kRsLastPixel:
  case kRsLighting: return 1;
  case kRsSrcBlend:
  case kRsSrcBlendAlpha: return kBlendOne;
  case kRsDestBlend:
  case kRsDestBlendAlpha: return kBlendZero;
  case kRsCullMode: return kCullCcw;
  case kRsZFunc: return kCmpLessEqual;
  case kRsAlphaFunc: return kCmpAlways;
  case kRsTextureFactor:
  case kRsBlendFactor: return 0xFFFFFFFFu;
  case kRsColorWriteEnable: return 0xF;
  case kRsBlendOp:
  case kRsBlendOpAlpha: return kBlendOpAdd;
  case 52: // stencil mask
  case 53: // stencil write mask
    return 0xFFFFFFFFu;
  case 47: // stencil func
    return kCmpAlways;
  case 48: // stencil fail op: keep
  case 49:
  case 50: return 1;
  default: return 0;
  }
}

// Also true for states that are accepted without effect. Stencil states 47 to 53 have defaults
// above but give false here.
bool IsImplementedRenderState(uint32_t state) noexcept {
  switch (state) {
  case kRsZEnable:
  case kRsZWriteEnable:
  case kRsAlphaTestEnable:
  case kRsSrcBlend:
  case kRsDestBlend:
  case kRsZFunc:
  case kRsAlphaRef:
  case kRsAlphaFunc:
  case kRsAlphaBlendEnable:
  case kRsColorWriteEnable:
  case kRsBlendOp:
  case kRsScissorTestEnable:
  case kRsBlendFactor:
  case kRsSeparateAlphaBlendEnable:
  case kRsSrcBlendAlpha:
  case kRsDestBlendAlpha:
  case kRsBlendOpAlpha:
  // Kept without effect on purpose: 2D drawing has no lighting, fog, face
  // culling, dithering or shading modes, and fills solid.
  case kRsFillMode:
  case kRsShadeMode:
  case kRsLastPixel:
  case kRsCullMode:
  case kRsDitherEnable:
  case kRsFogEnable:
  case kRsSpecularEnable:
  case kRsTextureFactor:
  case kRsLighting: return true;
  default: return false;
  }
}

void RenderStateShadow::Reset(bool autoDepth) noexcept {
  for (uint32_t i = 0; i < kRenderStateCount; ++i)
    values_[i] = DefaultRenderState(i, autoDepth);
  // Set even if the values come out the same, so a reset is always followed by a fresh apply.
  dirty_ = true;
}

bool RenderStateShadow::Set(uint32_t state, uint32_t value) noexcept {
  // 255 is the last number stored; 256 would index past the array.
  if (state >= kRenderStateCount)
    return false;
  // Writing the value already held leaves the flag alone and still returns true, so repeated sets
  // cause no new apply.
  if (values_[state] != value) {
    values_[state] = value;
    dirty_ = true;
  }
  return true;
}

} // namespace Gfx
