/*
 * Compiles a sprite fragment program around the caller's shading source and lets its uniforms be
 * set by name. Create records name, location and type of the shader's own uniforms in constants_,
 * and the setters look names up there. A setter makes the program current only long enough to
 * write the value, then puts the earlier program back. The destructor hands the program to the
 * shared garbage list instead of deleting it.
 */
#include "Platform/Render/PixelShader.h"

#include "Platform/Render/RenderGl.h"

namespace Gfx {

std::unique_ptr<PixelShader> PixelShader::Create(Device& device, std::string_view source, std::string* errors) {
  if (device.IsOffline()) {
    if (errors)
      *errors = "no GL context";
    return nullptr;
  }
  std::string log;
  const GLuint program = CompileProgram(kSpriteVertexShader, FragmentSource(source, true), &log);
  if (!program) {
    if (errors)
      *errors = log;
    return nullptr;
  }
  std::unique_ptr<PixelShader> shader(new PixelShader());
  shader->program_ = program;
  // Shared ownership keeps the list valid for the destructor even if the shader outlives the
  // device.
  shader->garbage_ = device.Gl().garbage;
  shader->projectionLocation_ = glGetUniformLocation(program, "u_projection");
  shader->alphaTestLocation_ = glGetUniformLocation(program, "u_alphaTest");
  shader->texture0Location_ = glGetUniformLocation(program, "Texture0");
  shader->texture1Location_ = glGetUniformLocation(program, "Texture1");
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(program);
  // A sampler uniform holds a texture unit number. The location is -1 when the source doesn't use
  // that sampler, and then nothing needs binding.
  if (shader->texture0Location_ >= 0)
    glUniform1i(shader->texture0Location_, 0);
  if (shader->texture1Location_ >= 0)
    glUniform1i(shader->texture1Location_, 1);
  // The constant table: every active uniform of the shader's own.
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, GLuint(i), sizeof name, &length, &size, &type, name);
    std::string n(name, size_t(length));
    // Matches the prefix only: "u_alphaTest" is skipped, "menu_x" is kept. Skipped names and
    // samplers are thus unknown to HasConstant and the setters.
    if (n.rfind("u_", 0) == 0 || type == GL_SAMPLER_2D)
      continue;
    shader->constants_[n] = {glGetUniformLocation(program, n.c_str()), type};
  }
  glUseProgram(GLuint(previous));
  device.Gl().stateApplied = false;
  return shader;
}

PixelShader::~PixelShader() {
  if (garbage_ && program_)
    garbage_->AddProgram(program_);
}

bool PixelShader::HasConstant(std::string_view name) const { return constants_.find(name) != constants_.end(); }

bool PixelShader::SetFloat(std::string_view name, float value) {
  auto it = constants_.find(name);
  if (it == constants_.end())
    return false;
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(program_);
  // glUniform1f on a vec4 is a GL error, so the value goes into x: 0.5 becomes (0.5, 0, 0, 0).
  if (it->second.type == GL_FLOAT_VEC4)
    glUniform4f(it->second.location, value, 0.0f, 0.0f, 0.0f);
  else
    glUniform1f(it->second.location, value);
  glUseProgram(GLuint(previous));
  return true;
}

bool PixelShader::SetVector(std::string_view name, const float value[4]) {
  auto it = constants_.find(name);
  if (it == constants_.end())
    return false;
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(program_);
  // The call must match the declared size. A vec2 given {1, 2, 3, 4} takes (1, 2) and drops the
  // rest.
  switch (it->second.type) {
  case GL_FLOAT: glUniform1f(it->second.location, value[0]); break;
  case GL_FLOAT_VEC2: glUniform2f(it->second.location, value[0], value[1]); break;
  case GL_FLOAT_VEC3: glUniform3f(it->second.location, value[0], value[1], value[2]); break;
  default: glUniform4f(it->second.location, value[0], value[1], value[2], value[3]); break;
  }
  glUseProgram(GLuint(previous));
  return true;
}

} // namespace Gfx
