#pragma once
// The source of one pixel shader kind. Each kind's text is GLSL defining
//     vec4 ps_main(vec2 uv)
// for the render layer's pixel-shader programs: `Texture0` is the sprite's
// image (stage 0), `Texture1` stage 1, and the constants are uniforms of the
// names the callers set. The layer clamps the result to 0-1.
#include <cstdint>

class IShader {
public:
  IShader(const char* code, int32_t codeLength) noexcept : code_(code), codeLength_(codeLength) {}
  virtual ~IShader() = default;
  virtual const char* GetCode() const noexcept { return code_; }
  virtual int32_t GetCodeLength() const noexcept { return codeLength_; }
  // 0 for both light shaders, else the kind.
  virtual int32_t GetKind() const noexcept = 0;

  // The source of kinds 0 to 5; null for any other kind.
  static const IShader* ForKind(int32_t kind) noexcept;

private:
  const char* code_;
  int32_t codeLength_;
};

// Kind 0: scene lighting, then a per-channel level correction.
class LightPixelShader : public IShader {
public:
  LightPixelShader() noexcept;
  int32_t GetKind() const noexcept override { return 0; }
};

// Kind 1: as kind 0 with a light mask on stage 1 added to the light.
class LightPShaderWithMask : public IShader {
public:
  LightPShaderWithMask() noexcept;
  int32_t GetKind() const noexcept override { return 0; }
};

// Kind 2: a round light fading out from a centre, for making light masks.
class LightMaskMakePShader : public IShader {
public:
  LightMaskMakePShader() noexcept;
  int32_t GetKind() const noexcept override { return 2; }
};

// Kind 3: the ground stretched by the slope of a map on stage 1.
class GroundStrechPShader : public IShader {
public:
  GroundStrechPShader() noexcept;
  int32_t GetKind() const noexcept override { return 3; }
};

// Kind 4: grey-out of dead characters.
class DeathEffectPixelShader : public IShader {
public:
  DeathEffectPixelShader() noexcept;
  int32_t GetKind() const noexcept override { return 4; }
};

// Kind 5: under-water tint, strongest at the top of the image.
class InWaterEffectPShader : public IShader {
public:
  InWaterEffectPShader() noexcept;
  int32_t GetKind() const noexcept override { return 5; }
};
