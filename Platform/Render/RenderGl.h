#pragma once
// Layer-internal: the GL side of the device, textures and shaders. Included
// only by the .cpp files of Platform/Render.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Render/Device.h"
#include "Platform/Render/Texture.h"
#include "Platform/Render/TexturePages.h"

namespace Gfx {

// GL names whose owners went away on a thread that may not hold the context;
// the device deletes them on the draw thread.
struct GlGarbage {
  std::mutex mutex;
  bool alive = true; // false once the device (and its context) is gone
  std::vector<GLuint> textures, framebuffers, renderbuffers, programs;
  struct FreedSlot {
    int32_t page;
    uint32_t slot, generation;
  };
  std::vector<FreedSlot> slots;
  void AddTexture(GLuint t);
  void AddSlot(const PagePlace& place);
  void AddFramebuffer(GLuint f);
  void AddRenderbuffer(GLuint r);
  void AddProgram(GLuint p);
  void Collect(); // draw thread, context current
};

struct TextureGl {
  GLuint name = 0;
  GLuint fbo = 0; // render targets: made when first drawn into
  // Every texel of the uploaded picture has alpha 0xFF (known only for
  // formats read from the CPU copy; false when unknown). Render targets:
  // cleared whole to an opaque colour and drawn into with alpha 0xFF only
  // since (Device::Clear, DeviceGl::DrawRuns).
  bool opaque = false;
  std::shared_ptr<GlGarbage> garbage;
  ~TextureGl();
};

// Vertex of every drawing path: position, colour (D3D ARGB word, read as
// BGRA bytes), texture coordinate.
struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(Vertex) == 24);

struct TextureAccess {
  // Makes or refreshes the GL texture of `t` (draw thread).
  static GLuint Bind(DeviceGl& gl, Texture& t);
  static GLuint Framebuffer(DeviceGl& gl, Texture& t);
  // Whether `t` is the texture bound to unit 0 with nothing to upload.
  static bool IsBound(const DeviceGl& gl, const Texture& t);
  static const std::vector<uint8_t>& Shadow(const Texture& t) { return t.shadow_; }
  static PagePlace& Place(Texture& t) { return t.place_; }
  static TextureGl* Gl(Texture& t) { return t.gl_.get(); }
};

struct GlFormat {
  GLenum internal = 0, format = 0, type = 0;
  bool compressed = false;
  bool alphaOnly = false;
};
GlFormat GlFormatOf(Format format, bool dxtSupported) noexcept;

// What the caller knows of one run of a DrawRuns call, so that the device
// can draw it more cheaply with exactly the same pixels.
struct RunHint {
  // Every quad maps texels 1:1 onto whole pixels (unscaled, unrotated,
  // integer position): linear and nearest filtering sample the same texel.
  bool texelAligned = false;
  // Every vertex colour has alpha 0xFF.
  bool opaqueColour = false;
  // Drawn from this texture page instead of the run's texture (0: none);
  // every image of the run then has only opaque texels when pageOpaque.
  GLuint page = 0;
  bool pageOpaque = false;
};

// Which texels leave the target exactly as it was under the device's
// current states (so that a draw may leave them out): none known, those of
// alpha 0, or those that are all zero.
enum class HiddenTexels : uint8_t { None, AlphaZero, AllZero };

// Variants of the fixed fragment program by what the alpha test must do.
enum class AlphaVariant : uint8_t {
  Tested,    // the test as the render states say (uniform driven)
  Untested,  // the test passes every fragment that can reach it
  ZeroAlpha, // alpha > 0 under source-alpha blending: a failing fragment
             // draws with alpha 0, which leaves the target as it was
  Count
};

struct DeviceGl {
  Device* device = nullptr;
  std::shared_ptr<GlGarbage> garbage = std::make_shared<GlGarbage>();
  bool dxt = false;
  GLuint backFbo = 0, backColour = 0, backDepth = 0;
  GLuint vao = 0, vbo = 0;
  size_t vboCapacity = 0;
  size_t vboUsed = 0; // bytes of the stream buffer written since it was made
  GLuint fixedProgram = 0;
  GLint fixedProjection = -1, fixedAlphaTest = -1, fixedTexture0 = -1;
  // Fixed programs without the uniform alpha test (index by AlphaVariant;
  // Tested is fixedProgram).
  GLuint variantPrograms[size_t(AlphaVariant::Count)] = {};
  GLint variantProjections[size_t(AlphaVariant::Count)] = {-1, -1, -1};
  // Stage 0's sampler with nearest filtering, for texel-aligned runs.
  GLuint nearestSampler = 0;
  bool stageZeroLinear = false;
  // Cheaper drawing with identical pixels (tests turn it off to compare).
  bool shortcuts = true;
  // Texture pages and leaving out what cannot show (off: every image drawn
  // whole from its own texture, the baseline of the benchmarks).
  bool savings = true;
  GLuint whiteTexture = 0;
  GLuint samplers[kMaxTextureStages] = {};
  bool samplersDirty = true;
  bool stateApplied = false;
  // Unknown render states already reported.
  std::vector<bool> reportedStates = std::vector<bool>(kRenderStateCount, false);

  // Draws `count` vertices as `mode` with the device's current state, the
  // texture (null: plain colour) on stage 0 and the device's other stages.
  void Draw(GLenum mode, const Vertex* vertices, size_t count, Texture* texture);
  // As Draw, several runs from one upload: run i has texture textures[i]
  // and vertices [starts[i], starts[i + 1]).
  // `hints` (one per run, or null) let the device take cheaper GL state for
  // a run where that draws the same pixels.
  void DrawRuns(GLenum mode, const Vertex* vertices, size_t count, Texture* const* textures, const size_t* starts,
                size_t runs, const RunHint* hints = nullptr);
  GLuint boundFbo = 0xFFFFFFFFu;
  bool viewportApplied = false;
  bool targetHasDepth = false;
  GLuint targetDepthOverride = 0; // depth buffer of a render-to-surface scene

  void BindTarget();
  void CountUpload();
  // A copy between framebuffers made on the drawing path: counted as a draw
  // (the target is no longer blank) of `pixels` pixels.
  void CountCopy(uint64_t pixels);
  // Drawing meant for the current target goes to this framebuffer instead
  // (a static layer's copy of it, the same size and format); 0: none.
  GLuint redirectFbo = 0;
  // The colour buffer format of the back buffer as made.
  GLenum backInternal = GL_RGBA8;
  // The last clear of a whole target to one colour, and the draw count
  // then: a target whose draw count has not moved since holds only that
  // colour.
  struct WholeClear {
    const void* target = nullptr; // the target texture; null: back buffer
    uint64_t serial = 0;
    uint32_t colour = 0;
    uint64_t drawCalls = ~uint64_t(0);
  } lastClear;
  // Whether the current target holds nothing but one colour, given back in
  // `colour`.
  bool TargetBlank(uint32_t& colour) const;
  // A digest of everything besides the vertices that decides the pixels a
  // sprite draw gives: render and sampler states, the pixel shader and its
  // constants' owner, the textures of stages 1 and up, cheaper drawing.
  uint64_t DrawStateDigest() const;
  // The GL format of the current target's colour buffer.
  GLenum TargetInternalFormat() const;
  // The framebuffer of the current target (not the redirection).
  GLuint TargetFbo();
  // Shared pages of small textures.
  TexturePages pages;
  std::vector<uint32_t> scratchPixels;
  // Deletes what died elsewhere (GL names, page slots).
  void CollectGarbage();
  // What is bound as far as the drawing path knows (0: unknown).
  GLuint unit0Texture = 0;
  GLuint boundSamplers[kMaxTextureStages] = {};
  void Invalidate() {
    boundFbo = 0xFFFFFFFFu, viewportApplied = false, stateApplied = false, samplersDirty = true, unit0Texture = 0;
    for (GLuint& s : boundSamplers)
      s = 0;
  }
  // What the fixed program's current states hide (None while cheaper
  // drawing is off or a pixel shader is set).
  HiddenTexels Hidden() const;
  // Whether an opaque texel drawn in an opaque colour leaves exactly itself
  // (whatever was under it) under the current states: what it covers,
  // drawn before it, need not be drawn (false while savings are off).
  bool OpaqueReplaces() const;
  // Whether an image may be drawn from a texture page: savings on, no
  // pixel shader and no texture in a further stage (a shader and the
  // further stages read the image's own texture coordinates).
  bool PagesAllowed() const;
  // The area in pixels that `count` vertices of `mode` cover inside the
  // viewport and scissor rectangle.
  uint64_t FilledPixels(GLenum mode, const Vertex* vertices, size_t count) const;
  void ApplyState(GLuint program, GLint projection, GLint alphaTest);
  // Copies the vertices into the stream buffer; the index of the first.
  GLint Upload(const Vertex* vertices, size_t count);
  static constexpr size_t kVertexStreamBytes = size_t(4) << 20;
};

GLuint CompileProgram(const std::string& vertex, const std::string& fragment, std::string* errors);
extern const char* const kSpriteVertexShader;
// The fragment program around a shading function: `shade` defines either
// SHADE (fixed path) or ps_main (a pixel shader, userShader true).
std::string FragmentSource(std::string_view shade, bool userShader, AlphaVariant variant = AlphaVariant::Tested);

} // namespace Gfx
