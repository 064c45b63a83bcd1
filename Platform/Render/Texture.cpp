/*
 * Keeps the pixels of a texture in CPU memory and brings them to OpenGL when the texture is next
 * bound. Lock, Unlock and Upload work on the CPU copy and record what was written in two pending
 * rectangles: TextureAccess::Bind consumes one and sends it to GL, GetContentBoxes consumes the
 * other to work out where texels can show. Render targets have no CPU copy; ReadPixels fetches
 * their pixels from GL. GL names and page slots are not freed here but handed to the shared
 * GlGarbage when their owner goes away.
 */
#include "Platform/Render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Platform/Render/RenderGl.h"

namespace Gfx {
namespace {

// Atomic because textures may be created on several threads at once. Counting starts at 1, so the
// first texture does not get serial 0.
std::atomic<uint64_t> g_nextSerial{1};

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 = 255,
// where a plain shift would stop at 248.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

uint32_t Colour565(uint16_t c) {
  return 0xFF000000u | (Expand5((c >> 11) & 31) << 16) | (Expand6((c >> 5) & 63) << 8) | Expand5(c & 31);
}

// Bytes per row of the CPU copy, with no padding. For DXT5 a row is a row of 4x4 blocks of 16
// bytes, rounded up: width 5 takes 2 blocks, 32 bytes.
uint32_t RowPitch(const TextureDesc& d) {
  if (IsCompressed(d.format))
    return ((d.width + 3) / 4) * 16;
  return d.width * BytesPerPixel(d.format);
}

uint32_t RowCount(const TextureDesc& d) { return IsCompressed(d.format) ? (d.height + 3) / 4 : d.height; }

bool EmptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty side is ignored rather than merged: joining {0,0,0,0} with {10,10,20,20} by min and max
// would wrongly stretch the result to the origin.
Rect Union(const Rect& a, const Rect& b) {
  if (EmptyRect(a))
    return b;
  if (EmptyRect(b))
    return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace

// Multi-byte pixels are stored low byte first, so blue comes first in memory. Formats without a
// case here, DXT5 among them, give 0.
uint32_t DecodePixel(Format format, const uint8_t* p) noexcept {
  switch (format) {
  case Format::A8R8G8B8: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  case Format::X8R8G8B8: return 0xFF000000u | uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  case Format::R5G6B5: return Colour565(uint16_t(p[0] | p[1] << 8));
  case Format::A4R4G4B4: {
    const uint32_t v = uint32_t(p[0] | p[1] << 8);
    // Times 17 widens 4 bits to 8 by repeating them: 15 becomes 255 and 8 becomes 136.
    return ((v >> 12) & 15) * 17 << 24 | ((v >> 8) & 15) * 17 << 16 | ((v >> 4) & 15) * 17 << 8 | (v & 15) * 17;
  }
  case Format::A8: return uint32_t(p[0]) << 24;
  default: return 0;
  }
}

void DecodeDxt5Block(const uint8_t* b, uint32_t out[16]) noexcept {
  uint32_t alpha[8];
  alpha[0] = b[0];
  alpha[1] = b[1];
  // The order of the two end values selects the table. With 255 and 0 there are six steps between
  // them, the first (6 * 255 + 0) / 7 = 218; with 0 and 255 there are four, the first 51, and the
  // last two entries are fixed at 0 and 255.
  if (alpha[0] > alpha[1]) {
    for (uint32_t i = 1; i < 7; ++i)
      alpha[i + 1] = ((7 - i) * alpha[0] + i * alpha[1]) / 7;
  } else {
    for (uint32_t i = 1; i < 5; ++i)
      alpha[i + 1] = ((5 - i) * alpha[0] + i * alpha[1]) / 5;
    alpha[6] = 0;
    alpha[7] = 255;
  }
  // Sixteen 3-bit indices fill exactly 48 bits, gathered into one word so that an index crossing a
  // byte boundary needs no special case.
  uint64_t alphaBits = 0;
  for (int i = 0; i < 6; ++i)
    alphaBits |= uint64_t(b[2 + i]) << (8 * i);
  const uint16_t c0 = uint16_t(b[8] | b[9] << 8), c1 = uint16_t(b[10] | b[11] << 8);
  const uint32_t k0 = Colour565(c0), k1 = Colour565(c1);
  uint32_t colours[4] = {k0, k1, 0, 0};
  // Blends each channel separately at one third and two thirds. DXT5 uses this four-colour table
  // whichever end colour is larger, unlike DXT1.
  for (int ch = 0; ch < 24; ch += 8) {
    const uint32_t a = (k0 >> ch) & 0xFF, z = (k1 >> ch) & 0xFF;
    colours[2] |= ((2 * a + z) / 3) << ch;
    colours[3] |= ((a + 2 * z) / 3) << ch;
  }
  const uint32_t colourBits = uint32_t(b[12]) | uint32_t(b[13]) << 8 | uint32_t(b[14]) << 16 | uint32_t(b[15]) << 24;
  for (int i = 0; i < 16; ++i) {
    const uint32_t a = alpha[(alphaBits >> (3 * i)) & 7];
    // The alpha that Colour565 put in is masked off and replaced by the block's own. A block of
    // zero bytes therefore decodes to sixteen zero words.
    out[i] = (colours[(colourBits >> (2 * i)) & 3] & 0xFFFFFF) | a << 24;
  }
}

Texture::Texture(const TextureDesc& desc, std::shared_ptr<GlGarbage> garbage)
    : desc_(desc), serial_(g_nextSerial.fetch_add(1)), garbage_(std::move(garbage)) {
  const Rect all{0, 0, int32_t(desc_.width), int32_t(desc_.height)};
  if (!IsRenderTarget())
    shadow_.assign(size_t(RowPitch(desc_)) * RowCount(desc_), 0);
  // Everything starts dirty, so the first Bind also uploads zeros that were never written;
  // otherwise the GL texture's content would be undefined.
  dirty_ = all;
  // A new texture is all zeros: nothing shows until it is written, except
  // where the format has no alpha (or its content is unknown).
  const bool noAlpha = desc_.format == Format::X8R8G8B8 || desc_.format == Format::R5G6B5;
  // Opaque starts true just for ordinary textures without alpha, whose zero bytes already decode
  // to alpha 0xFF. What a render target holds cannot be known here.
  if (IsRenderTarget() || noAlpha || desc_.format == Format::Unknown)
    boxes_ = {all, all, noAlpha && !IsRenderTarget()};
}

Texture::~Texture() {
  // The last reference may be dropped on any thread, so the page slot is queued instead of being
  // released on the spot.
  if (place_.page >= 0 && garbage_)
    garbage_->AddSlot(place_);
}

HResult Texture::Lock(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
  // Cleared before the checks, so a refused call leaves null bits and not a stale pointer.
  out = {};
  if (level != 0 || IsRenderTarget() || locked_)
    return kErrInvalidCall;
  Rect r = rect ? *rect : Rect{0, 0, int32_t(desc_.width), int32_t(desc_.height)};
  if (r.left < 0 || r.top < 0 || r.right > int32_t(desc_.width) || r.bottom > int32_t(desc_.height) || EmptyRect(r))
    return kErrInvalidCall;
  const uint32_t pitch = RowPitch(desc_);
  size_t offset;
  if (IsCompressed(desc_.format)) {
    // A lock can start only at a block's corner, since bits must point at a whole block.
    if ((r.left & 3) || (r.top & 3))
      return kErrInvalidCall;
    // Counted in blocks: the corner (8, 4) of a texture 64 wide lies at 1 * 256 + 2 * 16 = 288.
    offset = size_t(r.top / 4) * pitch + size_t(r.left / 4) * 16;
  } else {
    offset = size_t(r.top) * pitch + size_t(r.left) * BytesPerPixel(desc_.format);
  }
  locked_ = true;
  // Kept for Unlock, which receives no rectangle or flags of its own.
  lockReadOnly_ = (flags & kLockReadOnly) != 0;
  lockRect_ = r;
  out.bits = shadow_.data() + offset;
  out.pitch = int32_t(pitch);
  return kOk;
}

HResult Texture::Unlock(uint32_t level) {
  if (level != 0 || !locked_)
    return kErrInvalidCall;
  locked_ = false;
  // A read-only lock leaves the version and both pending rectangles alone, so it causes no upload.
  if (!lockReadOnly_) {
    Rect r = lockRect_;
    // Bind sends DXT5 pictures whole, so the entire texture is marked even after a partial lock.
    // This also lets GetContentBoxes take its exact path.
    if (IsCompressed(desc_.format))
      r = {0, 0, int32_t(desc_.width), int32_t(desc_.height)};
    // Two separate rectangles, because Bind and GetContentBoxes each clear their own at different
    // times. Both grow by union, so several locks between two draws are all covered.
    dirty_ = Union(dirty_, r);
    boxesPending_ = Union(boxesPending_, r);
    ++version_;
  }
  return kOk;
}

HResult Texture::Upload(const void* pixels, uint32_t pitch) {
  // Refused during a lock, because the holder still has a pointer into the same bytes.
  if (IsRenderTarget() || locked_ || !pixels)
    return kErrInvalidCall;
  const uint32_t rowBytes = RowPitch(desc_);
  if (pitch < rowBytes)
    return kErrInvalidCall;
  const auto* src = static_cast<const uint8_t*>(pixels);
  // Copied row by row since the source pitch may be larger than the packed row of the CPU copy.
  for (uint32_t row = 0; row < RowCount(desc_); ++row)
    std::memcpy(shadow_.data() + size_t(row) * rowBytes, src + size_t(row) * pitch, rowBytes);
  dirty_ = {0, 0, int32_t(desc_.width), int32_t(desc_.height)};
  boxesPending_ = dirty_;
  ++version_;
  return kOk;
}

namespace {

void Include(Rect& box, int32_t x0, int32_t y0, int32_t x1, int32_t y1) { box = Union(box, Rect{x0, y0, x1, y1}); }

// The content boxes of `r` (in texels) of a CPU copy.
Texture::ContentBoxes BoxesOf(const TextureDesc& d, const std::vector<uint8_t>& shadow, const Rect& r) {
  Texture::ContentBoxes out;
  out.opaque = true;
  if (d.format == Format::DXT5) {
    // Block by block: a block counts whole where any of its texels shows.
    const uint32_t pitch = ((d.width + 3) / 4) * 16;
    uint32_t texels[16];
    // Dividing by 4 rounds the start down, and the loop runs while a block begins before the end,
    // so blocks that are partly inside are read too.
    for (int32_t by = r.top / 4; by * 4 < r.bottom; ++by)
      for (int32_t bx = r.left / 4; bx * 4 < r.right; ++bx) {
        const uint8_t* block = shadow.data() + size_t(by) * pitch + size_t(bx) * 16;
        DecodeDxt5Block(block, texels);
        bool alpha = false, ink = false;
        // Cuts the block off at the picture's edge: with width 6 the second block spans x 4 to 6,
        // not 4 to 8.
        const int32_t x1 = std::min(bx * 4 + 4, int32_t(d.width)), y1 = std::min(by * 4 + 4, int32_t(d.height));
        for (int32_t k = 0; k < 16; ++k) {
          const uint32_t t = texels[k];
          alpha = alpha || (t >> 24) != 0;
          ink = ink || t != 0;
          // Texels past the picture's edge do not count.
          if (bx * 4 + k % 4 < x1 && by * 4 + k / 4 < y1 && (t >> 24) != 0xFF)
            out.opaque = false;
        }
        if (alpha)
          Include(out.alpha, bx * 4, by * 4, x1, y1);
        if (ink)
          Include(out.ink, bx * 4, by * 4, x1, y1);
      }
    return out;
  }
  const uint32_t bpp = BytesPerPixel(d.format);
  const size_t pitch = size_t(d.width) * bpp;
  // Per row: the first and last texel of each kind, so that a row is read
  // once and the boxes grow by rows.
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint8_t* row = shadow.data() + size_t(y) * pitch;
    // -1 means none found in this row yet.
    int32_t a0 = -1, a1 = -1, i0 = -1, i1 = -1;
    for (int32_t x = r.left; x < r.right; ++x) {
      const uint8_t* p = row + size_t(x) * bpp;
      bool ink = false;
      for (uint32_t b = 0; b < bpp; ++b)
        ink = ink || p[b] != 0;
      // Tested before the skip below, because an all-zero texel has alpha 0 in the formats scanned
      // here and must still clear opaque.
      const uint32_t alpha = DecodePixel(d.format, p) >> 24;
      if (alpha != 0xFF)
        out.opaque = false;
      if (!ink)
        continue;
      if (i0 < 0)
        i0 = x;
      i1 = x;
      if (alpha != 0) {
        if (a0 < 0)
          a0 = x;
        a1 = x;
      }
    }
    // The last texel found is inclusive and the box's right edge exclusive, hence the + 1: ink at
    // x 3 and 7 in row 5 gives {3, 5, 8, 6}.
    if (i0 >= 0)
      Include(out.ink, i0, y, i1 + 1, y + 1);
    if (a0 >= 0)
      Include(out.alpha, a0, y, a1 + 1, y + 1);
  }
  return out;
}

} // namespace

const Texture::ContentBoxes& Texture::GetContentBoxes() {
  // Nothing written since the last call: the stored boxes still hold. Render targets keep the full
  // boxes set by the constructor.
  if (EmptyRect(boxesPending_) || IsRenderTarget())
    return boxes_;
  const Rect all{0, 0, int32_t(desc_.width), int32_t(desc_.height)};
  const Rect r = boxesPending_;
  boxesPending_ = {};
  // Without alpha every texel may show, so no scan is needed. This also keeps BoxesOf to formats
  // it can decode.
  if (desc_.format == Format::X8R8G8B8 || desc_.format == Format::R5G6B5 || desc_.format == Format::Unknown) {
    boxes_ = {all, all, desc_.format != Format::Unknown};
    return boxes_;
  }
  const ContentBoxes found = BoxesOf(desc_, shadow_, r);
  // Only a write of the whole texture can shrink the boxes, as every texel was looked at again.
  if (r == all) {
    boxes_ = found;
  } else {
    // What was written may have cleared texels too: the boxes only grow,
    // and a part made opaque says nothing of the rest.
    boxes_.alpha = Union(boxes_.alpha, found.alpha);
    boxes_.ink = Union(boxes_.ink, found.ink);
    boxes_.opaque = boxes_.opaque && found.opaque;
  }
  return boxes_;
}

bool Texture::ReadPixels(std::vector<uint32_t>& argb) const {
  const uint32_t w = desc_.width, h = desc_.height;
  // Sized and zeroed first, so a render target without a GL texture yet yields a transparent
  // picture of the right size.
  argb.assign(size_t(w) * h, 0);
  if (IsRenderTarget()) {
    if (!gl_ || !gl_->name)
      return true; // never drawn into: empty
    // The binding is saved and put back, so a read does not disturb the texture the draw thread
    // believes is bound.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, gl_->name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA with the reversed packed type gives words of 0xAARRGGBB, the same layout as
    // DecodePixel.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (desc_.format == Format::X8R8G8B8 || desc_.format == Format::R5G6B5)
      for (auto& p : argb)
        p |= 0xFF000000u;
    return glGetError() == GL_NO_ERROR;
  }
  const uint32_t pitch = RowPitch(desc_);
  if (IsCompressed(desc_.format)) {
    uint32_t block[16];
    for (uint32_t by = 0; by < RowCount(desc_); ++by)
      for (uint32_t bx = 0; bx < (w + 3) / 4; ++bx) {
        DecodeDxt5Block(shadow_.data() + size_t(by) * pitch + bx * 16, block);
        // The bounds on x and y drop the padding texels of edge blocks, which would otherwise land
        // in the next row or past the end.
        for (uint32_t y = 0; y < 4 && by * 4 + y < h; ++y)
          for (uint32_t x = 0; x < 4 && bx * 4 + x < w; ++x)
            argb[size_t(by * 4 + y) * w + bx * 4 + x] = block[y * 4 + x];
      }
    return true;
  }
  const uint32_t bpp = BytesPerPixel(desc_.format);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      argb[size_t(y) * w + x] = DecodePixel(desc_.format, shadow_.data() + size_t(y) * pitch + x * bpp);
  return true;
}

HResult Texture::ReadTexel(int32_t x, int32_t y, uint32_t& argb) {
  argb = 0;
  if (x < 0 || y < 0 || x >= int32_t(desc_.width) || y >= int32_t(desc_.height))
    return kErrInvalidCall;
  LockedRect locked;
  if (IsCompressed(desc_.format)) {
    // Rounds down to the block's corner: (13, 6) lies in the block at (12, 4), as entry 2 * 4 + 1
    // = 9.
    const int32_t bx = x & ~3, by = y & ~3;
    // Clipped to the texture, since Lock refuses a rectangle that reaches past the edge.
    const Rect block{bx, by, std::min(bx + 4, int32_t(desc_.width)), std::min(by + 4, int32_t(desc_.height))};
    // Going through Lock brings its refusals for render targets and locked textures; read-only
    // keeps Unlock from marking anything for upload.
    const HResult r = Lock(0, locked, &block, kLockReadOnly);
    if (Failed(r))
      return r;
    uint32_t decoded[16];
    DecodeDxt5Block(static_cast<const uint8_t*>(locked.bits), decoded);
    argb = decoded[(y - by) * 4 + (x - bx)];
  } else {
    const Rect pixel{x, y, x + 1, y + 1};
    const HResult r = Lock(0, locked, &pixel, kLockReadOnly);
    if (Failed(r))
      return r;
    argb = DecodePixel(desc_.format, static_cast<const uint8_t*>(locked.bits));
  }
  Unlock(0);
  return kOk;
}

// --- GL side -------------------------------------------------------------

TextureGl::~TextureGl() {
  // GL names can be deleted only where their context is current, and this may run on another
  // thread, so they are queued instead.
  if (!garbage)
    return;
  if (fbo)
    garbage->AddFramebuffer(fbo);
  if (name)
    garbage->AddTexture(name);
}

GlFormat GlFormatOf(Format format, bool dxtSupported) noexcept {
  switch (format) {
  case Format::A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
  case Format::X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
  case Format::R5G6B5: return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
  case Format::A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
  // One channel is stored as red; alphaOnly tells Bind to route it to alpha.
  case Format::A8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, true};
  case Format::DXT5:
    if (dxtSupported)
      return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true};
    return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; // decoded on upload
  default: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
  }
}

namespace {

// Whether every pixel of `r` in the CPU copy has alpha 0xFF.
bool RectOpaque(const TextureDesc& d, const std::vector<uint8_t>& shadow, const Rect& r) {
  switch (d.format) {
  case Format::X8R8G8B8:
  case Format::R5G6B5: return true;
  case Format::A8R8G8B8:
    for (int32_t y = r.top; y < r.bottom; ++y) {
      // Points at the alpha byte, the fourth of each pixel, and steps from one to the next.
      const uint8_t* p = shadow.data() + (size_t(y) * d.width + size_t(r.left)) * 4 + 3;
      for (int32_t x = r.left; x < r.right; ++x, p += 4)
        if (*p != 0xFF)
          return false;
    }
    return true;
  case Format::A4R4G4B4:
  case Format::A8: {
    const uint32_t bpp = BytesPerPixel(d.format);
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if ((DecodePixel(d.format, shadow.data() + (size_t(y) * d.width + size_t(x)) * bpp) >> 24) != 0xFF)
          return false;
    return true;
  }
  default: return false;
  }
}

} // namespace

// True when a Bind would change nothing: the name is on unit 0, belongs to this device's context
// and no upload is waiting. Comparing garbage matters because another context may use the same
// number for a different texture.
bool TextureAccess::IsBound(const DeviceGl& gl, const Texture& t) {
  return t.gl_ && t.gl_->name && t.gl_->name == gl.unit0Texture && t.gl_->garbage == gl.garbage &&
         (t.IsRenderTarget() || EmptyRect(t.dirty_));
}

// Makes the GL texture if there is none for this device, binds it to the active unit, uploads what
// is dirty and returns its name. Must run on the draw thread.
GLuint TextureAccess::Bind(DeviceGl& gl, Texture& t) {
  // Whatever unit is active, unit 0's binding is no longer known.
  gl.unit0Texture = 0;
  const TextureDesc& d = t.desc_;
  const GlFormat f = GlFormatOf(d.format, gl.dxt);
  const bool decodeDxt = d.format == Format::DXT5 && !gl.dxt;
  if (t.gl_ && t.gl_->garbage != gl.garbage) {
    // Made by another device: its names mean nothing in this context.
    t.gl_.reset();
  }
  if (!t.gl_) {
    t.gl_ = std::make_unique<TextureGl>();
    t.gl_->garbage = gl.garbage;
    glGenTextures(1, &t.gl_->name);
    glBindTexture(GL_TEXTURE_2D, t.gl_->name);
    // Only level 0 is ever supplied; with GL's default maximum level, a mipmapping filter would
    // treat the texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (f.alphaOnly) {
      // Colour reads as 0 and alpha comes from the stored red channel, which matches how
      // DecodePixel reads A8.
      const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    if (t.IsRenderTarget()) {
      glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), GLsizei(d.width), GLsizei(d.height), 0, f.format, f.type,
                   nullptr);
      return t.gl_->name;
    }
    // A new GL texture has no content, so all of the CPU copy is due again, even if an earlier GL
    // texture had already received it.
    t.dirty_ = {0, 0, int32_t(d.width), int32_t(d.height)};
    if (f.compressed) {
      glCompressedTexImage2D(GL_TEXTURE_2D, 0, f.internal, GLsizei(d.width), GLsizei(d.height), 0,
                             GLsizei(t.shadow_.size()), t.shadow_.data());
      // The data went in with the creation, so the upload below is skipped.
      t.dirty_ = {};
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), GLsizei(d.width), GLsizei(d.height), 0, f.format, f.type,
                   nullptr);
    }
  } else {
    glBindTexture(GL_TEXTURE_2D, t.gl_->name);
  }
  if (t.IsRenderTarget() || EmptyRect(t.dirty_))
    return t.gl_->name;
  // Bring the dirty rectangle of the CPU copy over.
  const Rect r = t.dirty_;
  t.dirty_ = {};
  gl.CountUpload();
  if (f.compressed) {
    glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(d.width), GLsizei(d.height), f.internal,
                              GLsizei(t.shadow_.size()), t.shadow_.data());
    return t.gl_->name;
  }
  if (decodeDxt) {
    // Without driver support for DXT the picture is decoded to 32-bit pixels and sent whole, which
    // also allows an exact opacity check.
    std::vector<uint32_t> argb;
    t.ReadPixels(argb);
    t.gl_->opaque = std::all_of(argb.begin(), argb.end(), [](uint32_t c) { return (c >> 24) == 0xFF; });
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(d.width), GLsizei(d.height), f.format, f.type, argb.data());
    return t.gl_->name;
  }
  const uint32_t bpp = BytesPerPixel(d.format);
  // A part that changed can only keep an opaque picture opaque; a picture
  // with transparent texels is looked at again only when all of it comes.
  const bool whole = r.left == 0 && r.top == 0 && r.right == int32_t(d.width) && r.bottom == int32_t(d.height);
  if (whole || t.gl_->opaque)
    t.gl_->opaque = RectOpaque(d, t.shadow_, r);
  // Rows are packed without padding: a 16-bit row of 3 pixels is 6 bytes, where the default
  // alignment of 4 would step 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Makes GL step by full texture rows while it reads just the dirty part; at {10, 5} in a 32-bit
  // texture 64 wide, reading starts at byte 5 * 256 + 40 = 1320.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(d.width));
  glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.Width(), r.Height(), f.format, f.type,
                  t.shadow_.data() + size_t(r.top) * d.width * bpp + size_t(r.left) * bpp);
  // Back to the default, which other uploads such as the decoded DXT path rely on.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return t.gl_->name;
}

// Makes the framebuffer on first use and keeps it with the GL texture. A new one is left bound,
// while an existing one is merely returned, so callers cannot count on it being bound.
GLuint TextureAccess::Framebuffer(DeviceGl& gl, Texture& t) {
  if (!t.gl_ || !t.gl_->name)
    Bind(gl, t);
  if (!t.gl_->fbo) {
    glGenFramebuffers(1, &t.gl_->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.gl_->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.gl_->name, 0);
  }
  return t.gl_->fbo;
}

} // namespace Gfx
