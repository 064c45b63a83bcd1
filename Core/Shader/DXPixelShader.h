#pragma once
// A compiled pixel shader of one kind. DXShader keeps what compilation
// produced (the program, whose uniforms are the constant table) until
// CreateShader makes it the shader proper; DXPixelShader is the pixel
// shader the canvas draws with and whose constants are set by name.
#include <cstdint>
#include <memory>
#include <string_view>

#include "Platform/Render/PixelShader.h"

class ICanvas;
class IShader;

class DXShader {
public:
  DXShader(ICanvas* canvas, int32_t kind) noexcept : canvas_(canvas), kind_(kind) {}
  virtual ~DXShader();
  DXShader(const DXShader&) = delete;
  DXShader& operator=(const DXShader&) = delete;

  virtual bool CreateShader() = 0;
  virtual void* GetVertexShader() { return nullptr; }
  virtual Gfx::PixelShader* GetD3DShader() { return nullptr; }

  // Compiles `source` for `device` (draw thread, GL context current). False
  // on a compiler error, which is not reported; the shader then has no
  // program.
  bool Compile(Gfx::Device& device, const IShader& source);
  int32_t GetKind() const noexcept { return kind_; }
  ICanvas* GetCanvas() const noexcept { return canvas_; }

protected:
  std::unique_ptr<Gfx::PixelShader> compiled_; // compile output, until CreateShader
  ICanvas* canvas_;
  Gfx::PixelShader* constantTable_ = nullptr; // the program's uniforms
  int32_t kind_;
};

class DXPixelShader : public DXShader {
public:
  using DXShader::DXShader;
  ~DXPixelShader() override;

  // Takes the compile output as the pixel shader; true when there is one.
  bool CreateShader() override;
  Gfx::PixelShader* GetD3DShader() override { return shader_.get(); }

  // 0 on success; non-zero without a constant table or without a constant
  // of that name.
  int32_t SetVector(const float vector[4], std::string_view name);
  int32_t SetFloat(float value, std::string_view name);

private:
  std::unique_ptr<Gfx::PixelShader> shader_;
};
