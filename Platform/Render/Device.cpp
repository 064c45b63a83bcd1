/*
 * Draws vertex batches through OpenGL 3.3 behind an interface shaped like Direct3D 9. The setters
 * only store values in a shadow and mark it stale; a draw then binds the target, brings GL in line
 * with the shadow, streams its vertices into one buffer and issues a call per run of equal
 * texture. Drawing goes to an offscreen back buffer or a texture, both stored top row first, and
 * presenting blits the back buffer upside down to the window. Code that touches GL behind the
 * shadow must mark it stale again. GL names to be freed are queued under a lock and deleted later,
 * at points where the context is in use.
 */
#include "Platform/Render/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Render/ImageFile.h"
#include "Platform/Render/PixelShader.h"
#include "Platform/Render/RenderGl.h"
#include "Platform/Render/RenderLog.h"
#include "Platform/Window/GlContext.h"

namespace Gfx {

// ---------------------------------------------------------------------------
// Shaders of the fixed drawing path.

const char* const kSpriteVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec2 a_uv;
// Pixels of the target to clip space: xy * scale + offset.
uniform vec4 u_projection;
out vec4 v_colour;
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy * u_projection.xy + u_projection.zw, a_position.z * 2.0 - 1.0, 1.0);
  v_colour = a_colour;
  v_uv = a_uv;
}
)";

namespace {

// Shared opening of the fragment shaders. ps_colour is a global that main fills from v_colour
// before it calls SHADE, so shading code can read the vertex colour without taking it as a
// parameter.
const char* const kFragmentHead = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
out vec4 o_colour;
// x: comparison (0 off, else the D3D function number), y: reference 0-255.
uniform vec2 u_alphaTest;
vec4 ps_colour;
)";

// Expects SHADE to be defined by the text placed before it. The alpha is rounded to a whole 0-255
// step before the comparison, so that equality tests work on the same integers as the reference:
// 0.5 gives floor(127.5 + 0.5) = 128. The ALPHA_ZERO limit of 0.5 is the same rounding, for the
// value 0.
const char* const kFragmentTail = R"(
bool AlphaPasses(float alpha) {
  int func = int(u_alphaTest.x);
  if (func == 0) return true;
  float a = floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
  float r = u_alphaTest.y;
  if (func == 1) return false;
  if (func == 2) return a < r;
  if (func == 3) return a == r;
  if (func == 4) return a <= r;
  if (func == 5) return a > r;
  if (func == 6) return a != r;
  if (func == 7) return a >= r;
  return true;
}
void main() {
  ps_colour = v_colour;
  vec4 c = clamp(SHADE(v_uv), 0.0, 1.0);
#if defined(ALPHA_UNTESTED)
#elif defined(ALPHA_ZERO)
  // Alpha that reads as 0 fails "alpha > 0"; drawn with alpha 0 under
  // source-alpha blending it leaves the target exactly as a discard would.
  if (c.a * 255.0 < 0.5) c.a = 0.0;
#else
  if (!AlphaPasses(c.a)) discard;
#endif
  o_colour = c;
}
)";

// Texture times vertex colour. Hidden and DrawRuns lean on this product: a zero texel stays zero
// under any vertex colour, and white times the colour gives the plain colour.
const char* const kFixedShade = R"(
uniform sampler2D Texture0;
vec4 fixed_shade(vec2 uv) { return texture(Texture0, uv) * ps_colour; }
#define SHADE fixed_shade
)";

// Returns 0 on failure, with the shader object already deleted and the log appended to errors when
// that is given. The caller owns a shader that is returned.
GLuint Compile(GLenum kind, const std::string& source, std::string* errors) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    if (errors) {
      GLint length = 0;
      glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
      // The reported length may be 0; one byte at least keeps the buffer valid.
      std::string log(size_t(std::max(length, 1)), '\0');
      glGetShaderInfoLog(shader, length, nullptr, log.data());
      *errors += log;
    }
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The source flag picks the fallback for an unknown factor: one for the source and zero for the
// target, which is plain replacement.
GLenum GlBlend(uint32_t factor, bool source) {
  switch (factor) {
  case kBlendZero: return GL_ZERO;
  case kBlendOne: return GL_ONE;
  case kBlendSrcColor: return GL_SRC_COLOR;
  case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
  case kBlendSrcAlpha: return GL_SRC_ALPHA;
  case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  case kBlendDestAlpha: return GL_DST_ALPHA;
  case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
  case kBlendDestColor: return GL_DST_COLOR;
  case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
  case kBlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
  // The "both" factors set source and destination at once.
  case kBlendBothSrcAlpha: return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
  case kBlendBothInvSrcAlpha: return source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  case kBlendBlendFactor: return GL_CONSTANT_COLOR;
  case kBlendInvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
  default: return source ? GL_ONE : GL_ZERO;
  }
}

// An unknown operation falls back to addition.
GLenum GlBlendOp(uint32_t op) {
  switch (op) {
  case kBlendOpSubtract: return GL_FUNC_SUBTRACT;
  case kBlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
  case kBlendOpMin: return GL_MIN;
  case kBlendOpMax: return GL_MAX;
  default: return GL_FUNC_ADD;
  }
}

GLenum GlCompare(uint32_t func) {
  switch (func) {
  case kCmpNever: return GL_NEVER;
  case kCmpLess: return GL_LESS;
  case kCmpEqual: return GL_EQUAL;
  case kCmpLessEqual: return GL_LEQUAL;
  case kCmpGreater: return GL_GREATER;
  case kCmpNotEqual: return GL_NOTEQUAL;
  case kCmpGreaterEqual: return GL_GEQUAL;
  default: return GL_ALWAYS;
  }
}

// Length of one stage's row in samplerStates_; the entry of a state is at stage * 14 + type, so
// types run from 0 to 13.
constexpr uint32_t kSamplerStateCount = 14;

// One byte of a 0xAARRGGBB word as 0 to 1; the shifts are 24 for alpha, 16 for red, 8 for green
// and 0 for blue. 0x80FF0000 with shift 24 gives 128 / 255, about 0.502.
float Channel(uint32_t colour, int shift) { return float((colour >> shift) & 0xFF) / 255.0f; }

} // namespace

// Returns a linked program that the caller owns, or 0 with the compile or link log appended to
// errors. No failure path leaves a shader or program behind.
GLuint CompileProgram(const std::string& vertex, const std::string& fragment, std::string* errors) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, errors);
  if (!vs)
    return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, errors);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked here; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (errors) {
      GLint length = 0;
      glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
      std::string log(size_t(std::max(length, 1)), '\0');
      glGetProgramInfoLog(program, length, nullptr, log.data());
      *errors += log;
    }
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Joins head, shading code and tail in that order. The shading code has to leave SHADE defined for
// the tail: the fixed one does so itself, while for a user shader it is mapped to ps_main here.
// GLSL wants #version before anything else, so the variant's define cannot simply be put in front.
std::string FragmentSource(std::string_view shade, bool userShader, AlphaVariant variant) {
  std::string s = kFragmentHead;
  // The defines go right after the #version line.
  const size_t afterVersion = s.find('\n') + 1;
  if (variant == AlphaVariant::Untested)
    s.insert(afterVersion, "#define ALPHA_UNTESTED 1\n");
  if (variant == AlphaVariant::ZeroAlpha)
    s.insert(afterVersion, "#define ALPHA_ZERO 1\n");
  s += shade;
  if (userShader)
    s += "\n#define SHADE ps_main\n";
  s += kFragmentTail;
  return s;
}

// ---------------------------------------------------------------------------
// GL garbage.

void GlGarbage::AddTexture(GLuint t) {
  // The Add methods make no GL call, they only queue the name under the lock, so they need no
  // current context. Once alive is false the name is dropped, as nobody will collect it any more.
  std::lock_guard lock(mutex);
  if (alive)
    textures.push_back(t);
}
void GlGarbage::AddFramebuffer(GLuint f) {
  std::lock_guard lock(mutex);
  if (alive)
    framebuffers.push_back(f);
}
void GlGarbage::AddRenderbuffer(GLuint r) {
  std::lock_guard lock(mutex);
  if (alive)
    renderbuffers.push_back(r);
}
// A slot is a place inside a shared page and not a GL name. Collect therefore leaves the slots
// alone, and DeviceGl::CollectGarbage hands them back to the pages.
void GlGarbage::AddSlot(const PagePlace& place) {
  std::lock_guard lock(mutex);
  if (alive)
    slots.push_back({place.page, place.slot, place.generation});
}
void GlGarbage::AddProgram(GLuint p) {
  std::lock_guard lock(mutex);
  if (alive)
    programs.push_back(p);
}
// Needs the context current. The lists are swapped out under the lock and deleted after it is
// released, so a thread that queues a name does not wait for the driver.
void GlGarbage::Collect() {
  std::vector<GLuint> t, f, r, p;
  {
    std::lock_guard lock(mutex);
    t.swap(textures);
    f.swap(framebuffers);
    r.swap(renderbuffers);
    p.swap(programs);
  }
  if (!f.empty())
    glDeleteFramebuffers(GLsizei(f.size()), f.data());
  if (!t.empty())
    glDeleteTextures(GLsizei(t.size()), t.data());
  if (!r.empty())
    glDeleteRenderbuffers(GLsizei(r.size()), r.data());
  for (GLuint program : p)
    glDeleteProgram(program);
}

// ---------------------------------------------------------------------------
// DeviceGl: the drawing path shared by sprites, lines and raw batches.

void DeviceGl::CountUpload() { ++device->counters_.textureUploads; }

// GL names go first, then the page slots, which are freed while the garbage lock is held.
void DeviceGl::CollectGarbage() {
  garbage->Collect();
  {
    std::lock_guard lock(garbage->mutex);
    for (const GlGarbage::FreedSlot& s : garbage->slots)
      pages.Free(s.page, s.slot, s.generation);
    garbage->slots.clear();
  }
  // A deleted name may come back for another texture.
  unit0Texture = 0;
}

// A copy counts as a draw call. That also ends what TargetBlank reports, since it compares the
// draw call counter with the one kept at the last clear.
void DeviceGl::CountCopy(uint64_t pixels) {
  ++device->counters_.drawCalls;
  device->counters_.pixelsFilled += pixels;
}

// Leaves redirectFbo out of account, unlike BindTarget: this is the framebuffer of the target that
// was set.
GLuint DeviceGl::TargetFbo() { return device->target_ ? TextureAccess::Framebuffer(*this, *device->target_) : backFbo; }

GLenum DeviceGl::TargetInternalFormat() const {
  const Device& d = *device;
  return d.target_ ? GlFormatOf(d.target_->GetFormat(), dxt).internal : backInternal;
}

// True while the current target still holds just the colour of its last whole clear. Any draw call
// since then, even into another target, makes the counters differ and the answer false. The serial
// is compared along with the pointer because a new texture may get the address of a deleted one.
bool DeviceGl::TargetBlank(uint32_t& colour) const {
  const Device& d = *device;
  if (lastClear.target != d.target_.get() || (d.target_ && lastClear.serial != d.target_->Serial()) ||
      lastClear.drawCalls != d.counters_.drawCalls)
    return false;
  colour = lastClear.colour;
  return true;
}

// Hash over the render states, sampler states, pixel shader pointer, textures of stages 1 and up,
// and the shortcuts switch. The texture of stage 0, the target, the viewport and the scissor
// rectangle are not mixed in, so equal digests say nothing about those.
uint64_t DeviceGl::DrawStateDigest() const {
  const Device& d = *device;
  // FNV-1a over the words.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    // Takes the eight bytes of the value, lowest first, so a 32-bit state adds four zero bytes as
    // well.
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (uint32_t v : d.states_.Values())
    mix(v);
  for (uint32_t v : d.samplerStates_)
    mix(v);
  mix(reinterpret_cast<uintptr_t>(d.pixelShader_));
  for (uint32_t stage = 1; stage < kMaxTextureStages; ++stage)
    mix(d.stages_[stage] ? d.stages_[stage]->Serial() : 0);
  mix(shortcuts ? 1 : 0);
  return h;
}

// Picks the framebuffer in rising priority: back buffer, target texture, redirection. It has to
// run before ApplyState, which reads targetHasDepth, and it makes stale state cascade: a new
// framebuffer makes the viewport stale, and a new viewport makes the blend, depth and scissor
// state stale.
void DeviceGl::BindTarget() {
  Device& d = *device;
  GLuint fbo = backFbo;
  // The back buffer has depth only when the parameters asked for it, a texture target only through
  // the override, and a redirected draw has none.
  targetHasDepth = d.params_.enableAutoDepthStencil;
  if (d.target_) {
    fbo = TextureAccess::Framebuffer(*this, *d.target_);
    targetHasDepth = targetDepthOverride != 0;
  }
  if (redirectFbo) {
    fbo = redirectFbo;
    targetHasDepth = false;
  }
  if (fbo != boundFbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    ++d.counters_.stateChanges;
    boundFbo = fbo;
    viewportApplied = false;
  }
  if (!viewportApplied) {
    ++d.counters_.stateChanges;
    // Targets are stored top row first, so D3D's y is GL's row index.
    glViewport(GLint(d.viewport_.x), GLint(d.viewport_.y), GLsizei(d.viewport_.width), GLsizei(d.viewport_.height));
    glDepthRange(d.viewport_.minZ, d.viewport_.maxZ);
    viewportApplied = true;
    stateApplied = false;
  }
}

// Works in three layers. The program and its uniforms are set on each call, because uniform values
// belong to a program and the viewport may have moved. Sampler objects are rewritten only when
// samplersDirty is set. The rest is skipped while stateApplied holds and no render state has
// changed.
void DeviceGl::ApplyState(GLuint program, GLint projection, GLint alphaTest) {
  Device& d = *device;
  const RenderStateShadow& s = d.states_;
  glUseProgram(program);
  d.counters_.stateChanges += 3; // program, projection, alpha test
  const Viewport& vp = d.viewport_;
  const float w = float(std::max(vp.width, 1u)), h = float(std::max(vp.height, 1u));
  // Maps target pixels to clip space relative to the viewport. With x = 100 and width 200 the
  // scale is 0.01 and the offset -2, so pixel 100 lands on -1 and pixel 300 on 1. The y axis is
  // not flipped, because row 0 of a target is its top row. The width and height are raised to at
  // least 1 above to avoid dividing by zero.
  glUniform4f(projection, 2.0f / w, 2.0f / h, -1.0f - 2.0f * float(vp.x) / w, -1.0f - 2.0f * float(vp.y) / h);
  if (s.Get(kRsAlphaTestEnable))
    glUniform2f(alphaTest, float(std::clamp(s.Get(kRsAlphaFunc), 1u, 8u)), float(s.Get(kRsAlphaRef) & 0xFF));
  else
    glUniform2f(alphaTest, 0.0f, 0.0f);
  // The sampler states live in sampler objects and not in the textures, so changing them costs
  // nothing per texture. Point and none become nearest, other filters linear; the mip filter is
  // not used here.
  if (samplersDirty) {
    ++d.counters_.stateChanges;
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
      const uint32_t* st = &d.samplerStates_[stage * kSamplerStateCount];
      const GLenum mag =
          st[kSampMagFilter] == kFilterPoint || st[kSampMagFilter] == kFilterNone ? GL_NEAREST : GL_LINEAR;
      const GLenum min =
          st[kSampMinFilter] == kFilterPoint || st[kSampMinFilter] == kFilterNone ? GL_NEAREST : GL_LINEAR;
      auto wrap = [](uint32_t a) -> GLenum {
        switch (a) {
        case kAddressMirror: return GL_MIRRORED_REPEAT;
        case kAddressClamp: return GL_CLAMP_TO_EDGE;
        case kAddressBorder: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
        }
      };
      glSamplerParameteri(samplers[stage], GL_TEXTURE_MAG_FILTER, GLint(mag));
      glSamplerParameteri(samplers[stage], GL_TEXTURE_MIN_FILTER, GLint(min));
      glSamplerParameteri(samplers[stage], GL_TEXTURE_WRAP_S, GLint(wrap(st[kSampAddressU])));
      glSamplerParameteri(samplers[stage], GL_TEXTURE_WRAP_T, GLint(wrap(st[kSampAddressV])));
      if (stage == 0) {
        // The nearest sampler takes over stage 0's wrap modes, so that swapping it in during
        // DrawRuns changes the filter alone. stageZeroLinear tells DrawRuns whether the swap would
        // gain anything.
        stageZeroLinear = mag == GL_LINEAR || min == GL_LINEAR;
        glSamplerParameteri(nearestSampler, GL_TEXTURE_WRAP_S, GLint(wrap(st[kSampAddressU])));
        glSamplerParameteri(nearestSampler, GL_TEXTURE_WRAP_T, GLint(wrap(st[kSampAddressV])));
      }
    }
    samplersDirty = false;
  }
  if (stateApplied && !s.dirty())
    return;
  d.counters_.stateChanges += 4; // blending, colour mask, depth, scissor
  if (s.Get(kRsAlphaBlendEnable)) {
    glEnable(GL_BLEND);
    const uint32_t src = s.Get(kRsSrcBlend), dst = s.Get(kRsDestBlend);
    GLenum glSrc = GlBlend(src, true), glDst = GlBlend(dst, false);
    // A "both" factor in the source state overrides whatever the destination state holds.
    if (src == kBlendBothSrcAlpha || src == kBlendBothInvSrcAlpha)
      glDst = GlBlend(src, false);
    // Alpha uses the colour factors unless separate alpha blending is on.
    GLenum srcA = glSrc, dstA = glDst;
    if (s.Get(kRsSeparateAlphaBlendEnable)) {
      srcA = GlBlend(s.Get(kRsSrcBlendAlpha), true);
      dstA = GlBlend(s.Get(kRsDestBlendAlpha), false);
    }
    glBlendFuncSeparate(glSrc, glDst, srcA, dstA);
    const GLenum op = GlBlendOp(s.Get(kRsBlendOp));
    glBlendEquationSeparate(op, s.Get(kRsSeparateAlphaBlendEnable) ? GlBlendOp(s.Get(kRsBlendOpAlpha)) : op);
    const uint32_t f = s.Get(kRsBlendFactor);
    glBlendColor(Channel(f, 16), Channel(f, 8), Channel(f, 0), Channel(f, 24));
  } else {
    glDisable(GL_BLEND);
  }
  // Colour writes are masked per channel by the bits of the state.
  const uint32_t mask = s.Get(kRsColorWriteEnable);
  glColorMask((mask & kColorWriteRed) != 0, (mask & kColorWriteGreen) != 0, (mask & kColorWriteBlue) != 0,
              (mask & kColorWriteAlpha) != 0);
  // With the depth test disabled GL writes no depth either, so the depth mask need not be set in
  // the other branch.
  if (s.Get(kRsZEnable) && targetHasDepth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GlCompare(s.Get(kRsZFunc)));
    glDepthMask(s.Get(kRsZWriteEnable) ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  if (s.Get(kRsScissorTestEnable)) {
    glEnable(GL_SCISSOR_TEST);
    const Rect& r = d.scissor_;
    // A negative width or height is a GL error, so an inverted rectangle becomes an empty one,
    // which lets nothing through.
    glScissor(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  d.states_.ClearDirty();
  stateApplied = true;
}

// Appends the vertices to the stream buffer and returns the index of the first one, to be added to
// the start of each draw. The division is exact because vboUsed grows by whole vertices only.
GLint DeviceGl::Upload(const Vertex* vertices, size_t count) {
  const size_t bytes = count * sizeof(Vertex);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // The draws of a frame go one after the other into one buffer, each where
  // the last ended: nothing written is still to be drawn from, so no draw
  // waits and the driver makes new storage only when the buffer is full
  // (every few frames), not for every draw.
  if (vboUsed + bytes > vboCapacity) {
    vboCapacity = std::max({bytes, vboCapacity, kVertexStreamBytes});
    // New storage under the same buffer name: earlier draws keep the old storage until they are
    // done, and the attribute pointers recorded in the vertex array stay valid.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity), nullptr, GL_STREAM_DRAW);
    vboUsed = 0;
  }
  // Unsynchronized mapping skips the driver's wait. That is correct only because the range beyond
  // vboUsed has not been handed to any draw since the storage was made.
  void* at = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(vboUsed), GLsizeiptr(bytes),
                              GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  const GLint first = GLint(vboUsed / sizeof(Vertex));
  if (at) {
    std::memcpy(at, vertices, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else {
    // Mapping can fail; the slower copy then fills the same range.
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(vboUsed), GLsizeiptr(bytes), vertices);
  }
  vboUsed += bytes;
  return first;
}

// A single run over all vertices. Starts holds one entry more than there are runs, hence {0,
// count}.
void DeviceGl::Draw(GLenum mode, const Vertex* vertices, size_t count, Texture* texture) {
  const size_t starts[2] = {0, count};
  DrawRuns(mode, vertices, count, &texture, starts, 1);
}

namespace {

// The same comparison as AlphaPasses in the fragment shader, for a known alpha of 0 to 255. The
// two must agree, since draws drop the shader test on the strength of this answer.
bool AlphaTestPasses(uint32_t func, uint32_t ref, uint32_t alpha) {
  switch (func) {
  case kCmpNever: return false;
  case kCmpLess: return alpha < ref;
  case kCmpEqual: return alpha == ref;
  case kCmpLessEqual: return alpha <= ref;
  case kCmpGreater: return alpha > ref;
  case kCmpNotEqual: return alpha != ref;
  case kCmpGreaterEqual: return alpha >= ref;
  default: return true;
  }
}

} // namespace

// Tells whether a fragment with alpha 255 passes the alpha test and takes nothing from the target
// in blending. Depth writes rule it out, because such a fragment then leaves a trace besides its
// colour.
bool DeviceGl::OpaqueReplaces() const {
  const Device& d = *device;
  const RenderStateShadow& s = d.states_;
  if (!savings || d.pixelShader_ || (s.Get(kRsZEnable) && s.Get(kRsZWriteEnable)))
    return false;
  if (s.Get(kRsAlphaTestEnable) &&
      !AlphaTestPasses(std::clamp(s.Get(kRsAlphaFunc), 1u, 8u), s.Get(kRsAlphaRef) & 0xFF, 255))
    return false;
  if (!s.Get(kRsAlphaBlendEnable))
    return true;
  // Source alpha 1: all of the source, nothing of the target.
  const uint32_t src = s.Get(kRsSrcBlend), dst = s.Get(kRsDestBlend);
  // With source alpha 1 the blend is s * 1 + d * (1 - 1) = s. Separate alpha factors or another
  // operation would break this sum, so they give false.
  return s.Get(kRsBlendOp) == kBlendOpAdd && !s.Get(kRsSeparateAlphaBlendEnable) &&
         ((src == kBlendSrcAlpha && dst == kBlendInvSrcAlpha) || src == kBlendBothSrcAlpha);
}

// Shared texture pages are allowed only for the fixed program with stage 0 alone in use. A page
// replaces the texture bound to unit 0, and a user shader or a further stage could depend on the
// original texture or its coordinates.
bool DeviceGl::PagesAllowed() const {
  const Device& d = *device;
  if (!savings || d.pixelShader_)
    return false;
  for (uint32_t stage = 1; stage < kMaxTextureStages; ++stage)
    if (d.stages_[stage])
      return false;
  return true;
}

// Says which texels can be left out of a quad without changing the result: those with alpha 0,
// those with all channels 0, or none. The order matters. A failing alpha test also stops the depth
// write, so it is asked first; after it, depth writes make each fragment count, whatever its
// colour.
HiddenTexels DeviceGl::Hidden() const {
  const Device& d = *device;
  const RenderStateShadow& s = d.states_;
  if (!savings || d.pixelShader_)
    return HiddenTexels::None;
  // A discarded fragment writes nothing, depth included.
  if (s.Get(kRsAlphaTestEnable) &&
      !AlphaTestPasses(std::clamp(s.Get(kRsAlphaFunc), 1u, 8u), s.Get(kRsAlphaRef) & 0xFF, 0))
    return HiddenTexels::AlphaZero;
  if (s.Get(kRsZEnable) && s.Get(kRsZWriteEnable))
    return HiddenTexels::None;
  if (!s.Get(kRsAlphaBlendEnable) || s.Get(kRsBlendOp) != kBlendOpAdd || s.Get(kRsSeparateAlphaBlendEnable))
    return HiddenTexels::None;
  const uint32_t src = s.Get(kRsSrcBlend), dst = s.Get(kRsDestBlend);
  // Source alpha 0: nothing of the source, all of the target.
  if ((src == kBlendSrcAlpha && dst == kBlendInvSrcAlpha) || src == kBlendBothSrcAlpha)
    return HiddenTexels::AlphaZero;
  // A zero source adds nothing whatever its factor; the target's factor
  // must then be one.
  if (src == kBlendBothInvSrcAlpha)
    return HiddenTexels::None;
  // For a source of all zeros these three factors are 1, as in 1 - 0, so the target comes out as d
  // * 1 = d.
  if (dst == kBlendOne || dst == kBlendInvSrcAlpha || dst == kBlendInvSrcColor)
    return HiddenTexels::AllZero;
  return HiddenTexels::None;
}

// Works out on the CPU how many pixels a draw covers, for the counters only. Pixels covered by two
// triangles count twice. Lines count the longer of their two extents and are not clipped, and
// strips and fans give 0.
uint64_t DeviceGl::FilledPixels(GLenum mode, const Vertex* vertices, size_t count) const {
  const Device& d = *device;
  const Viewport& vp = d.viewport_;
  // The drawable rectangle is the viewport, cut down by the scissor rectangle while that test is
  // on.
  double x0 = vp.x, y0 = vp.y, x1 = double(vp.x) + vp.width, y1 = double(vp.y) + vp.height;
  if (d.states_.Get(kRsScissorTestEnable)) {
    x0 = std::max(x0, double(d.scissor_.left));
    y0 = std::max(y0, double(d.scissor_.top));
    x1 = std::min(x1, double(d.scissor_.right));
    y1 = std::min(y1, double(d.scissor_.bottom));
  }
  if (x1 <= x0 || y1 <= y0)
    return 0;
  if (mode == GL_POINTS)
    return count;
  if (mode == GL_LINES) {
    double n = 0;
    for (size_t i = 0; i + 1 < count; i += 2)
      n += std::max(std::abs(vertices[i + 1].x - vertices[i].x), std::abs(vertices[i + 1].y - vertices[i].y));
    return uint64_t(n + 0.5);
  }
  if (mode != GL_TRIANGLES)
    return 0;
  // Each triangle clipped to the rectangle (one edge at a time); the area
  // of what is left is the pixels it covers.
  double total = 0;
  struct P {
    double x, y;
  };
  for (size_t i = 0; i + 2 < count; i += 3) {
    // Clipping a triangle by four straight edges adds at most one corner per edge, so 3 + 4 = 7
    // corners fit in the nine places.
    P poly[9] = {
        {vertices[i].x, vertices[i].y}, {vertices[i + 1].x, vertices[i + 1].y}, {vertices[i + 2].x, vertices[i + 2].y}};
    size_t n = 3;
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
      auto inside = [&](const P& p) {
        switch (edge) {
        case 0: return p.x >= x0;
        case 1: return p.x <= x1;
        case 2: return p.y >= y0;
        default: return p.y <= y1;
        }
      };
      // Called only for a side with one end inside and the other outside, so the two coordinates
      // differ and the division is never by zero.
      auto cross = [&](const P& a, const P& b) {
        const double bound = edge == 0 ? x0 : edge == 1 ? x1 : edge == 2 ? y0 : y1;
        const double t = edge < 2 ? (bound - a.x) / (b.x - a.x) : (bound - a.y) / (b.y - a.y);
        return P{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      };
      P out[9];
      size_t m = 0;
      for (size_t k = 0; k < n; ++k) {
        const P& a = poly[k];
        const P& b = poly[(k + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        // Keeps an inside corner and adds the crossing point wherever the side passes the edge;
        // this preserves the order of corners that the area sum needs.
        if (ia)
          out[m++] = a;
        if (ia != ib && m < 9)
          out[m++] = cross(a, b);
      }
      std::copy(out, out + m, poly);
      n = m;
    }
    double area = 0;
    // Twice the signed area by the shoelace sum. For (0,0), (10,0), (0,10) the terms are 0, 100
    // and 0, so the area is 50. The sign depends on the winding, which is why the absolute value
    // is taken.
    for (size_t k = 0; k < n; ++k)
      area += poly[k].x * poly[(k + 1) % n].y - poly[(k + 1) % n].x * poly[k].y;
    total += std::abs(area) / 2;
  }
  return uint64_t(total + 0.5);
}

void DeviceGl::DrawRuns(GLenum mode, const Vertex* vertices, size_t count, Texture* const* textures,
                        const size_t* starts, size_t runs, const RunHint* hints) {
  // Textures and hints hold one entry per run and starts holds runs + 1, with run i covering the
  // vertices from starts[i] up to starts[i + 1]. A null texture means plain vertex colour. An
  // empty call returns before any state is touched.
  if (count == 0 || runs == 0)
    return;
  Device& d = *device;
  BindTarget();
  PixelShader* shader = d.pixelShader_;
  if (shader)
    ApplyState(shader->program_, shader->projectionLocation_, shader->alphaTestLocation_);
  else
    ApplyState(fixedProgram, fixedProjection, fixedAlphaTest);
  // Stages above 0 keep one texture for the whole call; only unit 0 changes from run to run.
  for (uint32_t stage = 1; stage < kMaxTextureStages; ++stage) {
    if (!d.stages_[stage])
      continue;
    glActiveTexture(GL_TEXTURE0 + stage);
    TextureAccess::Bind(*this, *d.stages_[stage]);
    ++d.counters_.textureBinds;
  }
  // Sampler bindings belong to the texture units and outlast a draw, so only those that differ are
  // set again.
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage)
    if (boundSamplers[stage] != samplers[stage]) {
      glBindSampler(stage, samplers[stage]);
      boundSamplers[stage] = samplers[stage];
      ++d.counters_.stateChanges;
    }
  const GLint first = Upload(vertices, count);
  // Clipping each triangle on the CPU costs time, so it is done only while fill counting is on.
  if (device->FillCounting())
    d.counters_.pixelsFilled += FilledPixels(mode, vertices, count);
  glBindVertexArray(vao);
  // Later texture binds in the loop go to the active unit, and the stages above may have left
  // another one active.
  glActiveTexture(GL_TEXTURE0);

  // Cheaper state for the fixed program where the pixels cannot differ:
  // the alpha test left out where it cannot discard, blending left out for
  // opaque texels under source-alpha blending (it gives the source), and
  // nearest filtering for texel-aligned quads (linear then samples one
  // texel at its centre).
  const RenderStateShadow& s = d.states_;
  // The shortcuts below rest on the fixed program's product of texture and colour, so a user
  // shader turns them off.
  const bool cheaper = shortcuts && !shader && mode == GL_TRIANGLES;
  const bool testOn = s.Get(kRsAlphaTestEnable) != 0;
  const uint32_t func = std::clamp(s.Get(kRsAlphaFunc), 1u, 8u), ref = s.Get(kRsAlphaRef) & 0xFF;
  const bool sourceAlphaBlend = s.Get(kRsAlphaBlendEnable) && s.Get(kRsSrcBlend) == kBlendSrcAlpha &&
                                s.Get(kRsDestBlend) == kBlendInvSrcAlpha && s.Get(kRsBlendOp) == kBlendOpAdd &&
                                !s.Get(kRsSeparateAlphaBlendEnable);
  const bool depthWrites = s.Get(kRsZEnable) && targetHasDepth && s.Get(kRsZWriteEnable);
  // Untested covers tests that pass every alpha, such as >= 0 or <= 255. ZeroAlpha replaces "alpha
  // > 0" without a discard, which needs source-alpha blending so that alpha 0 leaves the colour
  // alone, and no depth writes, since a discard would have skipped those too.
  AlphaVariant stateVariant = AlphaVariant::Tested;
  if (!testOn || func == kCmpAlways || (func == kCmpGreaterEqual && ref == 0) || (func == kCmpLessEqual && ref == 255))
    stateVariant = AlphaVariant::Untested;
  else if (func == kCmpGreater && ref == 0 && sourceAlphaBlend && !depthWrites)
    stateVariant = AlphaVariant::ZeroAlpha;
  // An opaque run may drop the test only if 255 passes it; under "alpha < 128", for instance,
  // opaque texels have to vanish.
  const bool opaquePasses = !testOn || AlphaTestPasses(func, ref, 255);

  // A render target known to hold alpha 0xFF everywhere (see Clear) stays
  // so only while everything drawn into it writes alpha 0xFF: opaque texels
  // and colours, through the fixed program, unblended or under source-alpha
  // blending (which then is left out). Anything else makes it unknown.
  TextureGl* const opaqueTarget = d.target_ && TextureAccess::Gl(*d.target_) && TextureAccess::Gl(*d.target_)->opaque
                                      ? TextureAccess::Gl(*d.target_)
                                      : nullptr;
  // Starts from what the state allows; the loop then clears it at the first run that is not
  // opaque.
  bool keepsTargetOpaque = opaqueTarget && cheaper && (sourceAlphaBlend || !s.Get(kRsAlphaBlendEnable));

  // These three mirror what ApplyState and the sampler loop have just set up, so a run costs GL
  // calls only where it differs from the one before.
  AlphaVariant current = AlphaVariant::Tested;
  bool blendOff = false, nearest = false;
  for (size_t i = 0; i < runs; ++i) {
    Texture* t = textures[i];
    // A page other than 0 is a texture that holds this run's image in place of its own texture.
    const GLuint page = hints ? hints[i].page : 0;
    if (page) {
      if (unit0Texture != page) {
        glBindTexture(GL_TEXTURE_2D, page);
        unit0Texture = page;
        ++d.counters_.textureBinds;
      }
    } else if (t) {
      if (!TextureAccess::IsBound(*this, *t)) {
        unit0Texture = TextureAccess::Bind(*this, *t);
        ++d.counters_.textureBinds;
      }
    } else if (unit0Texture != whiteTexture) {
      // White times the vertex colour is the vertex colour, so untextured runs need no program of
      // their own.
      glBindTexture(GL_TEXTURE_2D, whiteTexture);
      unit0Texture = whiteTexture;
      ++d.counters_.textureBinds;
    }
    if (cheaper) {
      const RunHint hint = hints ? hints[i] : RunHint{};
      // The product is opaque only if both sides are: the vertex colours by the hint, and the
      // texels by the page's hint, by the texture's flag, or by having no texture at all.
      const bool opaque = hint.opaqueColour &&
                          (page ? hint.pageOpaque : !t || (TextureAccess::Gl(*t) && TextureAccess::Gl(*t)->opaque));
      AlphaVariant variant = stateVariant;
      if (opaque && opaquePasses)
        variant = AlphaVariant::Untested;
      if (variant != current) {
        const GLuint program = variant == AlphaVariant::Tested ? fixedProgram : variantPrograms[size_t(variant)];
        const GLint projection =
            variant == AlphaVariant::Tested ? fixedProjection : variantProjections[size_t(variant)];
        glUseProgram(program);
        ++d.counters_.stateChanges;
        // A variant program holds its own projection, which may date from an earlier viewport. The
        // plain fixed program got its projection in ApplyState, and the variants do not read the
        // alpha test uniform.
        if (variant != AlphaVariant::Tested) {
          const Viewport& vp = d.viewport_;
          const float w = float(std::max(vp.width, 1u)), h = float(std::max(vp.height, 1u));
          glUniform4f(projection, 2.0f / w, 2.0f / h, -1.0f - 2.0f * float(vp.x) / w, -1.0f - 2.0f * float(vp.y) / h);
        }
        current = variant;
      }
      if (!(opaque && opaquePasses))
        keepsTargetOpaque = false;
      // Blending is dropped only where source-alpha blending is on, so turning it on again later
      // restores exactly what ApplyState set.
      const bool wantBlendOff = opaque && opaquePasses && sourceAlphaBlend;
      if (wantBlendOff != blendOff) {
        ++d.counters_.stateChanges;
        if (wantBlendOff)
          glDisable(GL_BLEND);
        else
          glEnable(GL_BLEND);
        blendOff = wantBlendOff;
      }
      // Point sampling is equivalent only for quads whose texels fall on pixels. Without linear
      // filtering on stage 0 the swap would gain nothing.
      const bool wantNearest = hint.texelAligned && t && stageZeroLinear;
      if (wantNearest != nearest) {
        glBindSampler(0, wantNearest ? nearestSampler : samplers[0]);
        boundSamplers[0] = wantNearest ? nearestSampler : samplers[0];
        ++d.counters_.stateChanges;
        nearest = wantNearest;
      }
    }
    glDrawArrays(mode, first + GLint(starts[i]), GLsizei(starts[i + 1] - starts[i]));
    ++d.counters_.drawCalls;
  }
  // The flag is only ever lowered here; a whole clear to an opaque colour raises it again.
  if (opaqueTarget && !keepsTargetOpaque)
    opaqueTarget->opaque = false;
  // Back to the state the shadow says is applied.
  if (current != AlphaVariant::Tested) {
    glUseProgram(fixedProgram);
    ++d.counters_.stateChanges;
  }
  if (blendOff) {
    glEnable(GL_BLEND);
    ++d.counters_.stateChanges;
  }
  if (nearest) {
    glBindSampler(0, samplers[0]);
    boundSamplers[0] = samplers[0];
    ++d.counters_.stateChanges;
  }
  d.counters_.primitives += mode == GL_TRIANGLES ? count / 3 : mode == GL_LINES ? count / 2 : count;
}

// ---------------------------------------------------------------------------
// Device.

std::unique_ptr<Device> Device::Create(Wnd::GlContext& context, const PresentParams& params, HResult* result) {
  // Logs the reason and stores the result code if wanted. On the later failures the half-built
  // device goes out of scope, and its destructor frees the GL objects made so far.
  auto fail = [&](HResult r, const char* why) -> std::unique_ptr<Device> {
    Log(why);
    if (result)
      *result = r;
    return nullptr;
  };
  // Comes first because the version query and every GL call after it need a current context.
  if (!context.MakeCurrent())
    return fail(kErrInvalidCall, "render device: the GL context cannot be made current");
  // The version is ten times the major number plus the minor one, so 33 is 3.3.
  if (epoxy_gl_version() < 33)
    return fail(kErrInvalidCall, "render device: OpenGL 3.3 is not available");
  std::unique_ptr<Device> d(new Device());
  d->context_ = &context;
  d->params_ = params;
  d->gl_ = std::make_unique<DeviceGl>();
  DeviceGl& gl = *d->gl_;
  gl.device = d.get();
  gl.dxt = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  d->description_ = context.Description();
  // Unpacking assumes no padding between the rows of uploaded pixels; packing on 4 fits the 32-bit
  // words of the read functions.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGenVertexArrays(1, &gl.vao);
  glBindVertexArray(gl.vao);
  glGenBuffers(1, &gl.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
  glEnableVertexAttribArray(0);
  // The attribute numbers 0, 1 and 2 match the locations written in the sprite vertex shader. The
  // vertex array remembers them together with the buffer, so this is done once.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  // A D3D colour word is B, G, R, A in memory.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, colour)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  std::string errors;
  gl.fixedProgram = CompileProgram(kSpriteVertexShader, FragmentSource(kFixedShade, false), &errors);
  if (!gl.fixedProgram)
    return fail(kErrDriverInternal, ("render device: shader build failed: " + errors).c_str());
  gl.fixedProjection = glGetUniformLocation(gl.fixedProgram, "u_projection");
  gl.fixedAlphaTest = glGetUniformLocation(gl.fixedProgram, "u_alphaTest");
  gl.fixedTexture0 = glGetUniformLocation(gl.fixedProgram, "Texture0");
  glUseProgram(gl.fixedProgram);
  glUniform1i(gl.fixedTexture0, 0);
  // Built up front like the main program, so that DrawRuns can switch without compiling. Their
  // sampler uniform is set once, to unit 0.
  for (AlphaVariant variant : {AlphaVariant::Untested, AlphaVariant::ZeroAlpha}) {
    const GLuint program = CompileProgram(kSpriteVertexShader, FragmentSource(kFixedShade, false, variant), &errors);
    if (!program)
      return fail(kErrDriverInternal, ("render device: shader build failed: " + errors).c_str());
    gl.variantPrograms[size_t(variant)] = program;
    gl.variantProjections[size_t(variant)] = glGetUniformLocation(program, "u_projection");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "Texture0"), 0);
  }
  glGenSamplers(1, &gl.nearestSampler);
  glSamplerParameteri(gl.nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(gl.nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  const uint32_t white = 0xFFFFFFFFu;
  glGenTextures(1, &gl.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, gl.whiteTexture);
  // With only one level declared the texture is complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
  glGenSamplers(GLsizei(kMaxTextureStages), gl.samplers);
  // Has to come before ResetStates: it fills in a zero width or height, and the viewport and
  // scissor rectangle are taken from those sizes.
  const HResult built = d->BuildBackBuffer();
  if (Failed(built))
    return fail(built, "render device: the back buffer cannot be made");
  d->ResetStates();
  context.SetSwapInterval(params.presentationInterval == kPresentIntervalImmediate ? 0 : 1);
  if (result)
    *result = kOk;
  return d;
}

// A device without GL: gl_ stays null. State setters and CreateTexture still work, while drawing,
// clearing, reading and presenting return kErrInvalidCall.
std::unique_ptr<Device> Device::CreateOffline(const PresentParams& params) {
  std::unique_ptr<Device> d(new Device());
  d->params_ = params;
  d->ResetStates();
  d->description_ = "offline";
  return d;
}

Device::~Device() {
  if (!gl_)
    return;
  // The order counts. Letting go of the textures first lets their names reach the garbage list,
  // which is then collected for the last time before alive is set to false.
  for (auto& s : stages_)
    s.reset();
  target_.reset();
  DeviceGl& gl = *gl_;
  // Without a current context no GL call is made, and the objects are left to go with the context.
  const bool current = context_ && context_->IsCurrent();
  if (current) {
    gl.CollectGarbage();
    gl.pages.Drop();
  }
  {
    std::lock_guard lock(gl.garbage->mutex);
    gl.garbage->alive = false; // names of textures that outlive the device die with the context
  }
  // GL ignores the name 0 in these deletions, so a device whose creation stopped halfway can pass
  // through here. The program and depth buffer checks only spare a call.
  if (current) {
    glDeleteSamplers(GLsizei(kMaxTextureStages), gl.samplers);
    glDeleteTextures(1, &gl.whiteTexture);
    glDeleteProgram(gl.fixedProgram);
    for (GLuint program : gl.variantPrograms)
      if (program)
        glDeleteProgram(program);
    glDeleteSamplers(1, &gl.nearestSampler);
    glDeleteBuffers(1, &gl.vbo);
    glDeleteVertexArrays(1, &gl.vao);
    glDeleteFramebuffers(1, &gl.backFbo);
    glDeleteRenderbuffers(1, &gl.backColour);
    if (gl.backDepth)
      glDeleteRenderbuffers(1, &gl.backDepth);
  }
}

bool Device::SupportsDxt() const noexcept { return gl_ && gl_->dxt; }

// Can be read while another thread presents. Each value is loaded by itself, so a read that meets
// Present at work may mix the numbers of two frames.
Device::FrameCounters Device::LastFrameCounters() const noexcept {
  FrameCounters c;
  c.drawCalls = lastFrame_[0].load(std::memory_order_relaxed);
  c.textureBinds = lastFrame_[1].load(std::memory_order_relaxed);
  c.stateChanges = lastFrame_[2].load(std::memory_order_relaxed);
  c.pixelsFilled = lastFrame_[3].load(std::memory_order_relaxed);
  c.primitives = lastFrame_[4].load(std::memory_order_relaxed);
  return c;
}

void Device::SetDrawShortcuts(bool enabled) noexcept {
  if (gl_)
    gl_->shortcuts = enabled;
}

void Device::SetFrameSavings(bool enabled) noexcept {
  if (gl_)
    gl_->savings = enabled;
}

size_t Device::TexturePageCount() const noexcept { return gl_ ? gl_->pages.PageCount() : 0; }

HResult Device::BuildBackBuffer() {
  DeviceGl& gl = *gl_;
  if (params_.backBufferWidth == 0 || params_.backBufferHeight == 0) {
    // As D3D does for a windowed device: a zero size takes the window's.
    int w = 0, h = 0;
    context_->DrawableSize(w, h);
    if (params_.backBufferWidth == 0)
      params_.backBufferWidth = uint32_t(std::max(w, 1));
    if (params_.backBufferHeight == 0)
      params_.backBufferHeight = uint32_t(std::max(h, 1));
  }
  // Checked before anything is deleted, so a size that is too large leaves the existing back
  // buffer in place.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (params_.backBufferWidth > uint32_t(maxSize) || params_.backBufferHeight > uint32_t(maxSize))
    return kErrInvalidCall;
  if (gl.backFbo)
    glDeleteFramebuffers(1, &gl.backFbo);
  if (gl.backColour)
    glDeleteRenderbuffers(1, &gl.backColour);
  if (gl.backDepth)
    glDeleteRenderbuffers(1, &gl.backDepth);
  gl.backFbo = gl.backColour = gl.backDepth = 0;
  const GLsizei w = GLsizei(params_.backBufferWidth), h = GLsizei(params_.backBufferHeight);
  glGenFramebuffers(1, &gl.backFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, gl.backFbo);
  gl.boundFbo = gl.backFbo;
  // Makes the colour buffer and tells whether the framebuffer is complete with it. It can be
  // called again with another format, since it first deletes the buffer of the previous try.
  auto attachColour = [&](GLenum internal) {
    if (gl.backColour)
      glDeleteRenderbuffers(1, &gl.backColour);
    glGenRenderbuffers(1, &gl.backColour);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.backColour);
    glRenderbufferStorage(GL_RENDERBUFFER, internal, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.backColour);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  GLenum internal = GL_RGBA8;
  if (params_.backBufferFormat == Format::X8R8G8B8)
    internal = GL_RGB8;
  if (params_.backBufferFormat == Format::R5G6B5)
    internal = GL_RGB565;
  // Attached before the colour buffer, so that the completeness check covers both together.
  if (params_.enableAutoDepthStencil) {
    glGenRenderbuffers(1, &gl.backDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.backDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl.backDepth);
  }
  if (!attachColour(internal)) {
    // 16-bit colour buffers are optional before GL 4.1.
    internal = internal == GL_RGB565 ? GL_RGB8 : GL_RGBA8;
    // A8R8G8B8 has already been tried as RGBA8, so there is nothing else to fall back on.
    if (params_.backBufferFormat == Format::A8R8G8B8 || !attachColour(internal))
      return kErrDriverInternal;
    Log("render device: 16-bit back buffer not available, using 24-bit colour");
  }
  gl.backInternal = internal;
  // Fresh renderbuffer storage has undefined contents; the first frame starts from black and the
  // farthest depth.
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.Invalidate();
  return kOk;
}

// Puts back the defaults and lets go of textures, target and shader. The back buffer size in
// params_ must be settled before, as the viewport and scissor rectangle cover it.
void Device::ResetStates() {
  states_.Reset(params_.enableAutoDepthStencil);
  samplerStates_.assign(size_t(kMaxTextureStages) * kSamplerStateCount, 0);
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    uint32_t* st = &samplerStates_[stage * kSamplerStateCount];
    st[kSampAddressU] = st[kSampAddressV] = kAddressWrap;
    st[kSampMagFilter] = st[kSampMinFilter] = kFilterPoint;
    st[kSampMipFilter] = kFilterNone;
  }
  for (auto& s : stages_)
    s.reset();
  target_.reset();
  pixelShader_ = nullptr;
  viewport_ = {0, 0, params_.backBufferWidth, params_.backBufferHeight, 0.0f, 1.0f};
  scissor_ = {0, 0, int32_t(params_.backBufferWidth), int32_t(params_.backBufferHeight)};
  if (gl_)
    gl_->Invalidate();
}

HResult Device::Reset(const PresentParams& params) {
  // The saved parameters already hold real sizes, since zeros were filled in when that back buffer
  // was built. A failed reset can therefore rebuild it at the same size, and the state shadow is
  // left as it was.
  const PresentParams previous = params_;
  params_ = params;
  if (gl_) {
    const HResult r = BuildBackBuffer();
    if (Failed(r)) {
      params_ = previous;
      BuildBackBuffer();
      return r;
    }
    context_->SetSwapInterval(params.presentationInterval == kPresentIntervalImmediate ? 0 : 1);
    // As a lost device's resources: the pages are made again as textures
    // are next drawn.
    gl_->pages.Drop();
  }
  ResetStates();
  lost_ = false;
  inScene_ = false;
  ++counters_.resets;
  return kOk;
}

HResult Device::TestCooperativeLevel() const noexcept { return lost_ ? kErrDeviceNotReset : kOk; }

// Scenes do not nest: a second begin without an end is refused, and so is an end without a begin.
HResult Device::BeginScene() {
  if (!gl_ || inScene_)
    return kErrInvalidCall;
  inScene_ = true;
  gl_->CollectGarbage();
  return kOk;
}

HResult Device::EndScene() {
  if (!gl_ || !inScene_)
    return kErrInvalidCall;
  inScene_ = false;
  return kOk;
}

// glClear pays no heed to the viewport but does obey the scissor test, so the area to clear is set
// as the scissor rectangle, whatever the state says. An empty area returns before anything is
// cleared.
HResult Device::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  if (!gl_)
    return kErrInvalidCall;
  DeviceGl& gl = *gl_;
  gl.BindTarget();
  // Only the viewport (and the scissor rectangle while that test is on).
  Rect area{int32_t(viewport_.x), int32_t(viewport_.y), int32_t(viewport_.x + viewport_.width),
            int32_t(viewport_.y + viewport_.height)};
  if (states_.Get(kRsScissorTestEnable)) {
    area.left = std::max(area.left, scissor_.left);
    area.top = std::max(area.top, scissor_.top);
    area.right = std::min(area.right, scissor_.right);
    area.bottom = std::min(area.bottom, scissor_.bottom);
    if (area.right <= area.left || area.bottom <= area.top)
      return kOk;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(area.left, area.top, area.Width(), area.Height());
  GLbitfield mask = 0;
  if (flags & kClearTarget) {
    // The colour mask limits glClear too, so it is opened for the clear; the depth mask is treated
    // likewise below.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), Channel(colour, 24));
    mask |= GL_COLOR_BUFFER_BIT;
  }
  // A request to clear depth on a target without any is passed over, and the colour is still
  // cleared.
  if ((flags & kClearZBuffer) && gl.targetHasDepth) {
    glDepthMask(GL_TRUE);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  (void)stencil;
  if (mask)
    glClear(mask);
  // Keeps the record that TargetBlank reads. Only a clear of the whole target counts as blank, and
  // the draw call counter is stored with it so that a later draw shows.
  if (flags & kClearTarget) {
    const bool wholeTarget = area.left <= 0 && area.top <= 0 && area.right >= int32_t(TargetWidth()) &&
                             area.bottom >= int32_t(TargetHeight());
    if (gl.redirectFbo) {
      // A static layer's copy: the target itself is untouched.
    } else if (wholeTarget) {
      gl.lastClear = {target_.get(), target_ ? target_->Serial() : 0, colour, counters_.drawCalls};
    } else if (gl.lastClear.target == target_.get()) {
      // A partial clear leaves two colours in the target. The counter never reaches this value in
      // practice, so TargetBlank answers false from here on.
      gl.lastClear.drawCalls = ~uint64_t(0);
    }
  }
  // A render target cleared whole to an opaque colour holds alpha 0xFF
  // everywhere, so that drawing it under source-alpha blending may leave
  // the blending out (DrawRuns keeps the flag true while that holds).
  if ((flags & kClearTarget) && target_) {
    if (TextureGl* t = TextureAccess::Gl(*target_)) {
      const bool whole = area.left <= 0 && area.top <= 0 && area.right >= int32_t(TargetWidth()) &&
                         area.bottom >= int32_t(TargetHeight());
      // A colour that is not opaque lowers the flag even for a partial clear, as some pixels now
      // have less than full alpha. A partial clear with an opaque colour adds nothing wrong and
      // leaves the flag as it is.
      if ((colour >> 24) != 0xFF)
        t->opaque = false;
      else if (whole)
        t->opaque = true;
    }
  }
  gl.stateApplied = false; // scissor, masks
  return kOk;
}

// Copies the back buffer to the window's framebuffer, scaled if the sizes differ, and swaps. A
// lost device presents nothing until Reset succeeds.
HResult Device::Present() {
  if (!gl_)
    return kErrInvalidCall;
  if (lost_)
    return kErrDeviceLost;
  DeviceGl& gl = *gl_;
  int dw = 0, dh = 0;
  context_->DrawableSize(dw, dh);
  const GLint w = GLint(params_.backBufferWidth), h = GLint(params_.backBufferHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.backFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The blit obeys the scissor test, so one left on by the last draw would cut the picture.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The back buffer holds its top row first; the window wants it last.
  glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, (w == dw && h == dh) ? GL_NEAREST : GL_LINEAR);
  context_->Swap();
  // The framebuffer bindings and the scissor state were changed without the shadow knowing, so the
  // next draw has to set them again.
  gl.Invalidate();
  gl.CollectGarbage();
  ++counters_.presents;
  // The counters run on for the life of the device; a frame's share is the difference from the
  // copy kept at the last present. With 500 draw calls now and 420 then, the frame had 80.
  const uint64_t frame[5] = {
      counters_.drawCalls - atLastPresent_.drawCalls, counters_.textureBinds - atLastPresent_.textureBinds,
      counters_.stateChanges - atLastPresent_.stateChanges, counters_.pixelsFilled - atLastPresent_.pixelsFilled,
      counters_.primitives - atLastPresent_.primitives};
  for (size_t i = 0; i < 5; ++i)
    lastFrame_[i].store(frame[i], std::memory_order_relaxed);
  atLastPresent_ = counters_;
  return kOk;
}

// Turns a primitive count into a vertex count: three triangles need 9 vertices as a list but 5 as
// a strip or fan, and three lines need 6 as a list and 4 as a strip.
HResult Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const ColourVertex* vertices) {
  if (!gl_ || !vertices || primitiveCount == 0)
    return kErrInvalidCall;
  GLenum mode;
  size_t count;
  switch (type) {
  case PrimitiveType::PointList: mode = GL_POINTS, count = primitiveCount; break;
  case PrimitiveType::LineList: mode = GL_LINES, count = size_t(primitiveCount) * 2; break;
  case PrimitiveType::LineStrip: mode = GL_LINE_STRIP, count = size_t(primitiveCount) + 1; break;
  case PrimitiveType::TriangleList: mode = GL_TRIANGLES, count = size_t(primitiveCount) * 3; break;
  case PrimitiveType::TriangleStrip: mode = GL_TRIANGLE_STRIP, count = size_t(primitiveCount) + 2; break;
  case PrimitiveType::TriangleFan: mode = GL_TRIANGLE_FAN, count = size_t(primitiveCount) + 2; break;
  default: return kErrInvalidCall;
  }
  // The vertices are passed on by a cast, so both types must be laid out alike; the assertion
  // checks the size only.
  static_assert(sizeof(ColourVertex) == sizeof(Vertex));
  gl_->Draw(mode, reinterpret_cast<const Vertex*>(vertices), count, stages_[0].get());
  return kOk;
}

// Takes effect at the next BindTarget, which then also has the remaining state applied again.
HResult Device::SetViewport(const Viewport& viewport) {
  viewport_ = viewport;
  if (gl_)
    gl_->viewportApplied = false;
  return kOk;
}

HResult Device::SetRenderState(uint32_t state, uint32_t value) {
  // Set turns down a state it does not know. This check must stay first, since the state is used
  // as an index into reportedStates below.
  if (!states_.Set(state, value))
    return kErrInvalidCall;
  // Logged once per state and device, or a game that sets it every frame would fill the log.
  if (!IsImplementedRenderState(state) && gl_ && !gl_->reportedStates[state]) {
    gl_->reportedStates[state] = true;
    char line[96];
    std::snprintf(line, sizeof line, "render device: render state %u is kept but has no effect", state);
    Log(line);
  }
  return kOk;
}

HResult Device::SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage >= kMaxTextureStages || type >= kSamplerStateCount)
    return kErrInvalidCall;
  // Stage 2 with type 5 is entry 2 * 14 + 5 = 33. Writing an equal value does not mark the
  // samplers dirty, so repeated settings cost no GL calls.
  uint32_t& slot = samplerStates_[stage * kSamplerStateCount + type];
  if (slot != value) {
    slot = value;
    if (gl_)
      gl_->samplersDirty = true;
  }
  return kOk;
}

uint32_t Device::GetSamplerState(uint32_t stage, uint32_t type) const noexcept {
  if (stage >= kMaxTextureStages || type >= kSamplerStateCount)
    return 0;
  return samplerStates_[stage * kSamplerStateCount + type];
}

HResult Device::SetTexture(uint32_t stage, const TexturePtr& texture) {
  if (stage >= kMaxTextureStages)
    return kErrInvalidCall;
  // Only the reference is kept; the texture is bound when something is drawn.
  stages_[stage] = texture;
  return kOk;
}

const TexturePtr& Device::GetTexture(uint32_t stage) const noexcept {
  // The method returns a reference, so a stage out of range needs an empty pointer that outlives
  // the call.
  static const TexturePtr none;
  return stage < kMaxTextureStages ? stages_[stage] : none;
}

// The pointer is kept without ownership: the shader has to live until another one, or null, is set
// or the states are reset.
HResult Device::SetPixelShader(PixelShader* shader) {
  if (pixelShader_ != shader && gl_)
    gl_->stateApplied = false;
  pixelShader_ = shader;
  return kOk;
}

HResult Device::SetScissorRect(const Rect& rect) {
  scissor_ = rect;
  if (gl_)
    gl_->stateApplied = false;
  return kOk;
}

HResult Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                              Pool pool, TexturePtr& out) {
  // Emptied first, so that a refused request does not leave the caller with the old texture.
  out.reset();
  if (width == 0 || height == 0 || width > 8192 || height > 8192 || !IsSupportedTextureFormat(format))
    return kErrInvalidCall;
  // A render target has to be in the default pool and in an uncompressed format other than A8.
  if ((usage & kUsageRenderTarget) && (pool != Pool::Default || IsCompressed(format) || format == Format::A8))
    return kErrInvalidCall;
  TextureDesc desc{format, width, height, levels == 0 ? 1 : levels, usage, pool};
  // The texture shares the garbage list and not the device, so it can outlive the device and still
  // have somewhere to hand in its names. Offline there is no list. A level count of 0 becomes 1.
  out.reset(new Texture(desc, gl_ ? gl_->garbage : nullptr));
  return kOk;
}

// Null goes back to the back buffer. The viewport is reset to the whole of the new target, so a
// caller that wants a smaller one must set it afterwards.
HResult Device::SetRenderTarget(const TexturePtr& target) {
  if (target && !target->IsRenderTarget())
    return kErrInvalidCall;
  target_ = target;
  viewport_ = {0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
  if (gl_)
    gl_->Invalidate();
  return kOk;
}

uint32_t Device::TargetWidth() const noexcept { return target_ ? target_->Width() : params_.backBufferWidth; }
uint32_t Device::TargetHeight() const noexcept { return target_ ? target_->Height() : params_.backBufferHeight; }

// The reads size the caller's buffer without clearing it first: the driver
// writes every word, so a buffer kept from the last read is not filled with
// zeros again (a whole screen is three megabytes).
HResult Device::ReadPixels(const Rect& rect, std::vector<uint32_t>& argb) {
  // Coordinates are in target pixels, and the rectangle must lie wholly inside the target and not
  // be empty. A failure leaves the vector empty.
  if (!gl_ || rect.left < 0 || rect.top < 0 || rect.right > int32_t(TargetWidth()) ||
      rect.bottom > int32_t(TargetHeight()) || rect.Width() <= 0 || rect.Height() <= 0) {
    argb.clear();
    return kErrInvalidCall;
  }
  gl_->BindTarget();
  argb.resize(size_t(rect.Width()) * size_t(rect.Height()));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // BGRA read as reversed 8888 words gives 0xAARRGGBB in each uint32_t. The rows come out top
  // first, as the target stores them, so nothing is turned over here.
  glReadPixels(rect.left, rect.top, rect.Width(), rect.Height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
  if (glGetError() != GL_NO_ERROR) {
    argb.clear();
    return kErrDriverInternal;
  }
  return kOk;
}

void Device::WindowSize(int& width, int& height) const {
  width = height = 0;
  if (context_)
    context_->DrawableSize(width, height);
}

HResult Device::ReadPresentedPixels(const Rect& rect, std::vector<uint32_t>& argb) {
  // Reads the window itself, so the limits are the window's size, which may differ from the back
  // buffer's.
  int w = 0, h = 0;
  WindowSize(w, h);
  if (!gl_ || rect.left < 0 || rect.top < 0 || rect.right > w || rect.bottom > h || rect.Width() <= 0 ||
      rect.Height() <= 0) {
    argb.clear();
    return kErrInvalidCall;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The front buffer holds what was last shown. Where it cannot be read, the back buffer is taken
  // instead.
  glReadBuffer(GL_FRONT);
  if (glGetError() != GL_NO_ERROR)
    glReadBuffer(GL_BACK);
  argb.resize(size_t(rect.Width()) * size_t(rect.Height()));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL counts window rows from the bottom: in a window 600 high, a rectangle from 10 to 110 starts
  // at row 600 - 110 = 490.
  glReadPixels(rect.left, h - rect.bottom, rect.Width(), rect.Height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               argb.data());
  const GLenum error = glGetError();
  glReadBuffer(GL_BACK);
  // The read framebuffer was bound without the shadow knowing, so the target has to be bound again
  // before the next draw.
  gl_->Invalidate();
  if (error != GL_NO_ERROR) {
    argb.clear();
    return kErrDriverInternal;
  }
  // The window's rows run bottom up: turned over in place.
  const size_t width = size_t(rect.Width());
  // Swaps the outer rows inwards; the middle row of an odd height stays where it is. The height is
  // at least 1 by the check above, so the subtraction cannot wrap.
  for (size_t top = 0, bottom = size_t(rect.Height()) - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(argb.data() + top * width, argb.data() + (top + 1) * width, argb.data() + bottom * width);
  return kOk;
}

// Saves the current target, which is the back buffer unless a texture has been set. False means
// that either the read or the writing of the file failed.
bool Device::SaveTarget(std::string_view programPath) {
  std::vector<uint32_t> pixels;
  const Rect all{0, 0, int32_t(TargetWidth()), int32_t(TargetHeight())};
  if (Failed(ReadPixels(all, pixels)))
    return false;
  return SaveImageFile(programPath, TargetWidth(), TargetHeight(), pixels.data());
}

} // namespace Gfx
