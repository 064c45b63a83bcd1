#pragma once
// A pixel shader: GLSL source that replaces the texture-times-colour step of
// sprite drawing. The source defines
//     vec4 ps_main(vec2 uv)
// and may declare `uniform sampler2D Texture0;` / `Texture1` (texture stages
// 0 and 1), and uniform float / vec4 constants, which are then set by name.
// `ps_colour` (the vertex colour) is visible too. The result is clamped to
// 0-1, then alpha test and blending apply as without a shader.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Render/RenderTypes.h"

namespace Gfx {

class Device;
struct GlGarbage;

class PixelShader {
public:
  // Draw thread. Null with the compiler's messages in `errors` on failure.
  static std::unique_ptr<PixelShader> Create(Device& device, std::string_view source, std::string* errors = nullptr);
  ~PixelShader();
  PixelShader(const PixelShader&) = delete;
  PixelShader& operator=(const PixelShader&) = delete;

  bool HasConstant(std::string_view name) const;
  // False when the shader has no constant of that name.
  bool SetFloat(std::string_view name, float value);
  bool SetVector(std::string_view name, const float value[4]);

  uint32_t Program() const noexcept { return program_; }

private:
  friend class Device;
  friend struct DeviceGl;
  PixelShader() = default;
  struct Constant {
    int32_t location = -1;
    uint32_t type = 0;
  };
  uint32_t program_ = 0;
  int32_t projectionLocation_ = -1;
  int32_t alphaTestLocation_ = -1;
  int32_t texture0Location_ = -1;
  int32_t texture1Location_ = -1;
  std::map<std::string, Constant, std::less<>> constants_;
  std::shared_ptr<GlGarbage> garbage_;
};

} // namespace Gfx
