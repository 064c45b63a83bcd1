/*
 * Holds the GLSL text of six pixel shader kinds and hands each out as a shared constant object.
 * The constructors pass text and length to the base class, and ForKind picks the object by number.
 * Callers set constants by uniform name, so renaming a uniform here breaks them.
 */
#include "Core/Shader/IShader.h"

#include <cstddef>

namespace {

// Applies the ModifyR/G/B correction of the light shaders: per channel,
// (c - M.x) * M.y + M.z.
#define RD_MODIFY_STEP                                   \
  "  c.r = (c.r - ModifyR.x) * ModifyR.y + ModifyR.z;\n" \
  "  c.g = (c.g - ModifyG.x) * ModifyG.y + ModifyG.z;\n" \
  "  c.b = (c.b - ModifyB.x) * ModifyB.y + ModifyB.z;\n"

// Alpha passes through unchanged. With c.r 0.5, _Light.r 0.8 and ModifyR (0.1, 2, 0.05), red
// becomes 0.4, then (0.4 - 0.1) * 2 + 0.05 = 0.65.
const char kLight[] =
    "uniform sampler2D Texture0;\n"
    "uniform vec4 _Light;\n"
    "uniform vec4 ModifyR;\n"
    "uniform vec4 ModifyG;\n"
    "uniform vec4 ModifyB;\n"
    "vec4 ps_main(vec2 uv) {\n"
    "  vec4 c = texture(Texture0, uv);\n"
    "  c.rgb *= _Light.rgb;\n" RD_MODIFY_STEP
    "  return c;\n"
    "}\n";

const char kLightWithMask[] =
    "uniform sampler2D Texture0;\n"
    "uniform sampler2D Texture1;\n"
    "uniform vec4 _Light;\n"
    "uniform vec4 ModifyR;\n"
    "uniform vec4 ModifyG;\n"
    "uniform vec4 ModifyB;\n"
    "vec4 ps_main(vec2 uv) {\n"
    "  vec4 l = texture(Texture1, uv) + _Light;\n"
    "  vec4 c = texture(Texture0, uv);\n"
    "  c.rgb *= l.rgb;\n" RD_MODIFY_STEP
    "  return c;\n"
    "}\n";

// Distance is in uv units, so the light is an ellipse on an image that isn't square. At 0.275 from
// the centre d is 0.5 and half of Light remains; from 0.55 on the result is zero.
const char kLightMaskMake[] =
    "uniform vec4 Light;\n"
    "uniform vec4 Centern;\n"
    "vec4 ps_main(vec2 uv) {\n"
    "  float d = distance(uv, Centern.xy) / 0.55;\n"
    "  return d < 1.0 ? Light * (1.0 - d) : vec4(0.0);\n"
    "}\n";

// The offset is the map's difference to a point Centern.x away on both axes, times Centern.y, so a
// flat map shifts nothing. The map also tints the result; its alpha is set to 1 to keep the
// image's own.
const char kGroundStretch[] =
    "uniform sampler2D Texture0;\n"
    "uniform sampler2D Texture1;\n"
    "uniform vec4 Centern;\n"
    "vec4 ps_main(vec2 uv) {\n"
    "  vec4 m = texture(Texture1, uv);\n"
    "  m.a = 1.0;\n"
    "  vec4 t = texture(Texture1, uv - vec2(Centern.x, Centern.x));\n"
    "  vec4 d = (m - t) * Centern.y;\n"
    "  vec4 b = texture(Texture0, uv + vec2(d.r, d.g));\n"
    "  return m * b;\n"
    "}\n";

// GrayRate 0 keeps the colour and 1 gives the plain average. At 0.5, (0.9, 0.3, 0.3) with average
// 0.5 becomes (0.7, 0.4, 0.4).
const char kDeathEffect[] =
    "uniform sampler2D Texture0;\n"
    "uniform float GrayRate = 1.0;\n"
    "vec4 ps_main(vec2 uv) {\n"
    "  vec4 s = texture(Texture0, uv);\n"
    "  float g = (s.r + s.g + s.b) / 3.0;\n"
    "  return vec4(s.rgb - (s.rgb - vec3(g)) * GrayRate, s.a);\n"
    "}\n";

// The factor a falls from 1 at uv.y 0 to about 0.41 at 0.5 and 0 at 1. k.a is zeroed so that
// ImageColor adds nothing to alpha.
const char kInWater[] =
    "uniform sampler2D Texture0;\n"
    "uniform vec4 ImageColor;\n"
    "uniform vec4 ImageColor1;\n"
    "vec4 ps_main(vec2 uv) {\n"
    "  vec4 s = texture(Texture0, uv);\n"
    "  float a = exp2(1.0 - uv.y) - 1.0;\n"
    "  vec4 c = a * ImageColor1;\n"
    "  s -= c;\n"
    "  vec4 k = vec4(1.0) - c;\n"
    "  k.a = 0.0;\n"
    "  return s + k * ImageColor * a;\n"
    "}\n";

#undef RD_MODIFY_STEP

template <size_t N>
constexpr int32_t Length(const char (&)[N]) noexcept {
  return int32_t(N - 1);
}

} // namespace

LightPixelShader::LightPixelShader() noexcept : IShader(kLight, Length(kLight)) {}
LightPShaderWithMask::LightPShaderWithMask() noexcept : IShader(kLightWithMask, Length(kLightWithMask)) {}
LightMaskMakePShader::LightMaskMakePShader() noexcept : IShader(kLightMaskMake, Length(kLightMaskMake)) {}
GroundStrechPShader::GroundStrechPShader() noexcept : IShader(kGroundStretch, Length(kGroundStretch)) {}
DeathEffectPixelShader::DeathEffectPixelShader() noexcept : IShader(kDeathEffect, Length(kDeathEffect)) {}
InWaterEffectPShader::InWaterEffectPShader() noexcept : IShader(kInWater, Length(kInWater)) {}

const IShader* IShader::ForKind(int32_t kind) noexcept {
  static const LightPixelShader light;
  static const LightPShaderWithMask lightWithMask;
  static const LightMaskMakePShader lightMaskMake;
  static const GroundStrechPShader groundStretch;
  static const DeathEffectPixelShader deathEffect;
  static const InWaterEffectPShader inWater;
  // Indexed by position, not by GetKind, which is 0 for both light shaders, so the order has to
  // follow the kind numbers.
  static const IShader* const kinds[] = {&light,         &lightWithMask, &lightMaskMake,
                                         &groundStretch, &deathEffect,   &inWater};
  return kind >= 0 && kind < 6 ? kinds[kind] : nullptr;
}
