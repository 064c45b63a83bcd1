/*
 * Carries a compiled program from Compile to CreateShader, which moves it from compiled_ to
 * shader_. Both steps repoint constantTable_ at the program's current owner, so constants can be
 * set by name after either one.
 */
#include "Core/Shader/DXPixelShader.h"

#include "Core/Shader/IShader.h"
#include "Platform/Render/PixelShader.h"
#include "Platform/Render/RenderTypes.h"

DXShader::~DXShader() = default;

bool DXShader::Compile(Gfx::Device& device, const IShader& source) {
  compiled_ = Gfx::PixelShader::Create(device, std::string_view(source.GetCode(), size_t(source.GetCodeLength())));
  constantTable_ = compiled_.get();
  return compiled_ != nullptr;
}

DXPixelShader::~DXPixelShader() = default;

bool DXPixelShader::CreateShader() {
  shader_ = std::move(compiled_);
  // The move emptied compiled_, so calling this again without a new Compile drops the current
  // shader and returns false.
  constantTable_ = shader_.get();
  return shader_ != nullptr;
}

int32_t DXPixelShader::SetVector(const float vector[4], std::string_view name) {
  if (!constantTable_)
    return 0;
  return constantTable_->SetVector(name, vector) ? Gfx::kOk : Gfx::kErrInvalidCall;
}

int32_t DXPixelShader::SetFloat(float value, std::string_view name) {
  if (!constantTable_)
    return 0;
  return constantTable_->SetFloat(name, value) ? Gfx::kOk : Gfx::kErrInvalidCall;
}
