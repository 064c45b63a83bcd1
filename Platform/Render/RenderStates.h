#pragma once
// Render-state numbers and values of the Direct3D 9 interface, and the
// shadow that keeps the value of every state with its default.
#include <array>
#include <cstdint>

namespace Gfx {

// Render states the layer carries out. Other numbers below kRenderStateCount
// are stored and read back but have no effect (logged once).
enum RenderState : uint32_t {
  kRsZEnable = 7,
  kRsFillMode = 8,
  kRsShadeMode = 9,
  kRsZWriteEnable = 14,
  kRsAlphaTestEnable = 15,
  kRsLastPixel = 16,
  kRsSrcBlend = 19,
  kRsDestBlend = 20,
  kRsCullMode = 22,
  kRsZFunc = 23,
  kRsAlphaRef = 24,
  kRsAlphaFunc = 25,
  kRsDitherEnable = 26,
  kRsAlphaBlendEnable = 27,
  kRsFogEnable = 28,
  kRsSpecularEnable = 29,
  kRsTextureFactor = 60,
  kRsLighting = 137,
  kRsColorWriteEnable = 168,
  kRsBlendOp = 171,
  kRsScissorTestEnable = 174,
  kRsBlendFactor = 193,
  kRsSeparateAlphaBlendEnable = 206,
  kRsSrcBlendAlpha = 207,
  kRsDestBlendAlpha = 208,
  kRsBlendOpAlpha = 209,
};
constexpr uint32_t kRenderStateCount = 256;

// Blend factors (states 19, 20, 207, 208).
enum Blend : uint32_t {
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
  kBlendDestAlpha = 7,
  kBlendInvDestAlpha = 8,
  kBlendDestColor = 9,
  kBlendInvDestColor = 10,
  kBlendSrcAlphaSat = 11,
  kBlendBothSrcAlpha = 12,
  kBlendBothInvSrcAlpha = 13,
  kBlendBlendFactor = 14,
  kBlendInvBlendFactor = 15,
};

// Blend operations (states 171, 209).
enum BlendOp : uint32_t {
  kBlendOpAdd = 1,
  kBlendOpSubtract = 2,
  kBlendOpRevSubtract = 3,
  kBlendOpMin = 4,
  kBlendOpMax = 5
};

// Comparison functions (states 23, 25).
enum CmpFunc : uint32_t {
  kCmpNever = 1,
  kCmpLess = 2,
  kCmpEqual = 3,
  kCmpLessEqual = 4,
  kCmpGreater = 5,
  kCmpNotEqual = 6,
  kCmpGreaterEqual = 7,
  kCmpAlways = 8,
};

// Cull modes (state 22).
enum CullMode : uint32_t { kCullNone = 1, kCullCw = 2, kCullCcw = 3 };

// Colour write bits (state 168).
constexpr uint32_t kColorWriteRed = 1, kColorWriteGreen = 2, kColorWriteBlue = 4, kColorWriteAlpha = 8;

// The default of a render state as a freshly made or reset device has it.
uint32_t DefaultRenderState(uint32_t state, bool autoDepth) noexcept;
// True for the numbers the layer carries out.
bool IsImplementedRenderState(uint32_t state) noexcept;

// Values of every render state; knows which changed since the last Apply.
class RenderStateShadow {
public:
  explicit RenderStateShadow(bool autoDepth = true) { Reset(autoDepth); }
  void Reset(bool autoDepth) noexcept;
  // False for numbers at or above kRenderStateCount (nothing is stored).
  bool Set(uint32_t state, uint32_t value) noexcept;
  uint32_t Get(uint32_t state) const noexcept { return state < kRenderStateCount ? values_[state] : 0; }
  bool dirty() const noexcept { return dirty_; }
  const std::array<uint32_t, kRenderStateCount>& Values() const noexcept { return values_; }
  void ClearDirty() noexcept { dirty_ = false; }

private:
  std::array<uint32_t, kRenderStateCount> values_{};
  bool dirty_ = true;
};

// Sampler states (per texture stage).
enum SamplerState : uint32_t {
  kSampAddressU = 1,
  kSampAddressV = 2,
  kSampMagFilter = 5,
  kSampMinFilter = 6,
  kSampMipFilter = 7,
};
enum TextureFilter : uint32_t { kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2 };
enum TextureAddress : uint32_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3, kAddressBorder = 4 };

} // namespace Gfx
