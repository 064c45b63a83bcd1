#include "Platform/Render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Platform/Render/Device.h"
#include "Platform/Render/RenderGl.h"

namespace Gfx {

Sprite::Sprite(Device& device) : device_(device) {}

Sprite::~Sprite() = default;

void Sprite::SaveAndSetStates() {
  const bool save = (flags_ & kSpriteDoNotSaveState) == 0;
  saved_.clear();
  auto set = [&](uint32_t state, uint32_t value) {
    if (save)
      saved_.push_back({state, device_.GetRenderState(state)});
    device_.SetRenderState(state, value);
  };
  if (flags_ & kSpriteAlphaBlend) {
    set(kRsAlphaBlendEnable, 1);
    set(kRsSrcBlend, kBlendSrcAlpha);
    set(kRsDestBlend, kBlendInvSrcAlpha);
    // Fully transparent texels are not drawn at all.
    set(kRsAlphaTestEnable, 1);
    set(kRsAlphaRef, 0);
    set(kRsAlphaFunc, kCmpGreater);
  } else {
    set(kRsAlphaBlendEnable, 0);
    set(kRsAlphaTestEnable, 0);
  }
  set(kRsZEnable, (flags_ & (kSpriteSortDepthFrontToBack | kSpriteSortDepthBackToFront)) ? 1 : 0);
  set(kRsCullMode, kCullNone);
  set(kRsSeparateAlphaBlendEnable, 0);
  set(kRsBlendOp, kBlendOpAdd);
  // Sampler states of stage 0 and the pixel shader, kept in saved_ with
  // state numbers above the render-state range.
  if (save) {
    saved_.push_back({0x1000 + kSampMinFilter, device_.GetSamplerState(0, kSampMinFilter)});
    saved_.push_back({0x1000 + kSampMagFilter, device_.GetSamplerState(0, kSampMagFilter)});
    saved_.push_back({0x1000 + kSampAddressU, device_.GetSamplerState(0, kSampAddressU)});
    saved_.push_back({0x1000 + kSampAddressV, device_.GetSamplerState(0, kSampAddressV)});
    savedShader_ = device_.GetPixelShader();
  }
  device_.SetSamplerState(0, kSampMinFilter, kFilterLinear);
  device_.SetSamplerState(0, kSampMagFilter, kFilterLinear);
  device_.SetSamplerState(0, kSampAddressU, kAddressClamp);
  device_.SetSamplerState(0, kSampAddressV, kAddressClamp);
  device_.SetPixelShader(nullptr);
}

void Sprite::RestoreStates() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->state >= 0x1000)
      device_.SetSamplerState(0, it->state - 0x1000, it->value);
    else
      device_.SetRenderState(it->state, it->value);
  }
  if (!saved_.empty())
    device_.SetPixelShader(savedShader_);
  saved_.clear();
  savedShader_ = nullptr;
}

HResult Sprite::Begin(uint32_t flags) {
  if (begun_)
    return kErrInvalidCall;
  begun_ = true;
  flags_ = flags;
  queue_.clear();
  marks_.clear();
  if ((flags_ & kSpriteDoNotModifyRenderState) == 0)
    SaveAndSetStates();
  return kOk;
}

HResult Sprite::Draw(const TexturePtr& texture, const Rect* source, const Vec3* center, const Vec3* position,
                     uint32_t colour) {
  if (!begun_ || !texture)
    return kErrInvalidCall;
  const float tw = float(texture->Width()), th = float(texture->Height());
  const Rect src = source ? *source : Rect{0, 0, int32_t(texture->Width()), int32_t(texture->Height())};
  const Vec3 c = center ? *center : Vec3{};
  const Vec3 p = position ? *position : Vec3{};
  const float w = float(src.Width()), h = float(src.Height());
  Item item;
  item.texture = texture;
  const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
  const bool identity = transform_.IsIdentity();
  for (int i = 0; i < 4; ++i) {
    const Vec3 v{xs[i] - c.x + p.x, ys[i] - c.y + p.y, p.z - c.z};
    item.corners[i] = identity ? v : TransformCoord(v, transform_);
  }
  // A degenerate transform (a fill of zero width scales by 0 after dividing
  // by 0) gives no picture; such corners never reach the driver.
  for (const Vec3& v : item.corners)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return kOk;
  item.u0 = float(src.left) / tw;
  item.v0 = float(src.top) / th;
  item.u1 = float(src.right) / tw;
  item.v1 = float(src.bottom) / th;
  item.colour = colour;
  item.hidden = false;
  item.source = src;
  item.page = 0;
  item.pageOpaque = false;
  item.version = texture->Version();
  // Placed texel for pixel: unscaled, unmirrored, unrotated, whole pixels.
  const Vec3& o = item.corners[0];
  item.texelAligned = w > 0 && h > 0 && o.x == std::floor(o.x) && o.y == std::floor(o.y) &&
                      item.corners[1].x == o.x + w && item.corners[1].y == o.y && item.corners[2].x == o.x &&
                      item.corners[2].y == o.y + h && item.corners[3].x == o.x + w && item.corners[3].y == o.y + h;
  queue_.push_back(std::move(item));
  return kOk;
}

namespace {

// How far back (in runs) an image looks for a run of its texture to join.
// Beyond it a new run starts: fewer draws are not worth a longer look.
constexpr size_t kRunLookBack = 64;

bool Overlap(float aMinX, float aMinY, float aMaxX, float aMaxY, float bMinX, float bMinY, float bMaxX, float bMaxY) {
  // Touching counts: a pixel on the shared edge must keep its order too.
  return aMinX <= bMaxX && bMinX <= aMaxX && aMinY <= bMaxY && bMinY <= aMaxY;
}

} // namespace

HResult Sprite::Flush() {
  if (!begun_)
    return kErrInvalidCall;
  DrawQueued(queue_.size());
  return kOk;
}

HResult Sprite::Barrier() {
  if (!begun_)
    return kErrInvalidCall;
  if (marksFlush_) {
    DrawQueued(queue_.size());
    return kOk;
  }
  if (!queue_.empty() && (marks_.empty() || marks_.back() != queue_.size()))
    marks_.push_back(queue_.size());
  return kOk;
}

HResult Sprite::FlushClosed() {
  if (!begun_)
    return kErrInvalidCall;
  if (!marks_.empty())
    DrawQueued(marks_.back());
  return kOk;
}

void Sprite::TrimHidden(size_t count) {
  if (device_.IsOffline())
    return;
  const HiddenTexels rule = device_.Gl().Hidden();
  // Images wholly outside the viewport cover none of its pixels.
  const Viewport& vp = device_.GetViewport();
  const float vx0 = float(vp.x), vy0 = float(vp.y), vx1 = float(vp.x + vp.width), vy1 = float(vp.y + vp.height);
  for (size_t i = 0; i < count; ++i) {
    Item& it = queue_[i];
    float minX = it.corners[0].x, maxX = minX, minY = it.corners[0].y, maxY = minY;
    for (const Vec3& c : it.corners) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    if (maxX <= vx0 || minX >= vx1 || maxY <= vy0 || minY >= vy1) {
      it.hidden = true;
      continue;
    }
    if (rule == HiddenTexels::None)
      continue;
    if (rule == HiddenTexels::AlphaZero ? (it.colour >> 24) == 0 : it.colour == 0) {
      it.hidden = true;
      continue;
    }
    if (!it.texelAligned)
      continue;
    const Texture::ContentBoxes& boxes = it.texture->GetContentBoxes();
    const Rect& box = rule == HiddenTexels::AlphaZero ? boxes.alpha : boxes.ink;
    const Rect& s = it.source;
    const Rect c{std::max(s.left, box.left), std::max(s.top, box.top), std::min(s.right, box.right),
                 std::min(s.bottom, box.bottom)};
    if (c.right <= c.left || c.bottom <= c.top) {
      it.hidden = true;
      continue;
    }
    if (c == s)
      continue;
    // Texel for pixel: the trimmed quad covers the same pixels with the
    // same texels as that part of the whole one.
    const float x = it.corners[0].x + float(c.left - s.left), y = it.corners[0].y + float(c.top - s.top);
    const float w = float(c.Width()), h = float(c.Height()), z = it.corners[0].z;
    it.corners[0] = {x, y, z};
    it.corners[1] = {x + w, y, z};
    it.corners[2] = {x, y + h, z};
    it.corners[3] = {x + w, y + h, z};
    const float tw = float(it.texture->Width()), th = float(it.texture->Height());
    it.u0 = float(c.left) / tw;
    it.v0 = float(c.top) / th;
    it.u1 = float(c.right) / tw;
    it.v1 = float(c.bottom) / th;
    it.source = c;
  }
}

void Sprite::HideCovered() {
  if (device_.IsOffline() || !device_.Gl().OpaqueReplaces())
    return;
  // From the last image drawn back: an image wholly inside an opaque one
  // drawn after it shows nowhere. (Images are drawn in order_'s order
  // wherever two overlap.) The most recent covers are looked at.
  constexpr size_t kCovers = 64;
  covers_.clear();
  for (size_t k = order_.size(); k-- > 0;) {
    Item& it = queue_[order_[k]];
    if (it.hidden)
      continue;
    const Rect b = it.Bounds();
    for (const Rect& c : covers_)
      if (c.left <= b.left && c.top <= b.top && c.right >= b.right && c.bottom >= b.bottom) {
        it.hidden = true;
        break;
      }
    if (it.hidden || !it.texelAligned || (it.colour >> 24) != 0xFF || !it.texture->GetContentBoxes().opaque)
      continue;
    if (covers_.size() == kCovers)
      covers_.erase(covers_.begin());
    covers_.push_back(b);
  }
}

void Sprite::PlaceOnPages() {
  if (device_.IsOffline())
    return;
  DeviceGl& gl = device_.Gl();
  if (!gl.PagesAllowed())
    return;
  constexpr float kSide = float(TexturePages::kPageSize);
  for (size_t k : order_) {
    Item& it = queue_[k];
    if (!it.texelAligned)
      continue;
    uint32_t x = 0, y = 0;
    const GLuint page = gl.pages.Place(gl, *it.texture, x, y);
    if (!page)
      continue;
    // Texel for pixel: each pixel samples the texel at its centre, inside
    // the image's own slot.
    it.page = page;
    it.pageOpaque = it.texture->GetContentBoxes().opaque;
    it.u0 = float(x + uint32_t(it.source.left)) / kSide;
    it.v0 = float(y + uint32_t(it.source.top)) / kSide;
    it.u1 = float(x + uint32_t(it.source.right)) / kSide;
    it.v1 = float(y + uint32_t(it.source.bottom)) / kSide;
  }
}

void Sprite::SortSegments(size_t count) {
  order_.resize(count);
  std::iota(order_.begin(), order_.end(), size_t(0));
  auto sortRange = [&](size_t begin, size_t end) {
    const auto first = order_.begin() + std::ptrdiff_t(begin), last = order_.begin() + std::ptrdiff_t(end);
    if (flags_ & kSpriteSortTexture)
      std::stable_sort(first, last,
                       [&](size_t a, size_t b) { return queue_[a].texture->Serial() < queue_[b].texture->Serial(); });
    if (flags_ & kSpriteSortDepthFrontToBack)
      std::stable_sort(first, last,
                       [&](size_t a, size_t b) { return queue_[a].corners[0].z < queue_[b].corners[0].z; });
    else if (flags_ & kSpriteSortDepthBackToFront)
      std::stable_sort(first, last,
                       [&](size_t a, size_t b) { return queue_[a].corners[0].z > queue_[b].corners[0].z; });
  };
  size_t begin = 0;
  for (size_t mark : marks_) {
    if (mark > count)
      break;
    sortRange(begin, mark);
    begin = mark;
  }
  if (begin < count)
    sortRange(begin, count);
}

void Sprite::AssignRuns(size_t lookBack) {
  runTextures_.clear();
  runHints_.clear();
  runBoxes_.clear();
  runOf_.resize(order_.size());
  for (size_t k = 0; k < order_.size(); ++k) {
    const Item& it = queue_[order_[k]];
    // An opaque colour counts only over opaque texels: pages' images of
    // any colour share a run when their texels are not all opaque.
    const bool opaqueColour = (it.colour >> 24) == 0xFF && (!it.page || it.pageOpaque);
    const RunHint hint{it.texelAligned, opaqueColour, it.page, it.pageOpaque};
    auto sameRun = [&](size_t r) {
      const RunHint& h = runHints_[r];
      return (hint.page ? h.page == hint.page : runTextures_[r] == it.texture.get() && h.page == 0) &&
             h.texelAligned == hint.texelAligned && h.opaqueColour == hint.opaqueColour &&
             h.pageOpaque == hint.pageOpaque;
    };
    const size_t runs = runTextures_.size();
    if (lookBack <= 1) {
      // Consecutive images only: no boxes needed.
      if (runs == 0 || !sameRun(runs - 1)) {
        runTextures_.push_back(it.texture.get());
        runHints_.push_back(hint);
      }
      runOf_[k] = uint32_t(runTextures_.size() - 1);
      continue;
    }
    float minX = it.corners[0].x, maxX = minX, minY = it.corners[0].y, maxY = minY;
    for (const Vec3& c : it.corners) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    // The latest run of the same texture and hint, unless a run after it
    // overlaps this image (then it must stay drawn after that run).
    size_t run = runs;
    for (size_t back = 0; back < lookBack && back < runs; ++back) {
      const size_t r = runs - 1 - back;
      if (sameRun(r)) {
        run = r;
        break;
      }
      const RunBox& b = runBoxes_[r];
      if (Overlap(minX, minY, maxX, maxY, b.minX, b.minY, b.maxX, b.maxY))
        break;
    }
    if (run == runs) {
      runTextures_.push_back(it.texture.get());
      runHints_.push_back(hint);
      runBoxes_.push_back({minX, minY, maxX, maxY});
    } else {
      RunBox& b = runBoxes_[run];
      b = {std::min(b.minX, minX), std::min(b.minY, minY), std::max(b.maxX, maxX), std::max(b.maxY, maxY)};
    }
    runOf_[k] = uint32_t(run);
  }
}

void Sprite::DrawQueued(size_t count) {
  count = std::min(count, queue_.size());
  if (count > 0) {
    TrimHidden(count);
    SortSegments(count);
    HideCovered();
    order_.erase(std::remove_if(order_.begin(), order_.end(), [&](size_t k) { return queue_[k].hidden; }),
                 order_.end());
    PlaceOnPages();
    // One segment: runs are the consecutive images of one texture, as
    // sorted. Several: an image may join an earlier run of its texture.
    const bool segmented = !marks_.empty() && marks_.front() < count;
    AssignRuns(segmented ? kRunLookBack : 1);

    // The images run by run, each run in the order its images came (with
    // one segment the runs already follow each other in that order).
    const size_t runs = runTextures_.size();
    runFirst_.assign(runs + 1, 0);
    for (uint32_t r : runOf_)
      ++runFirst_[r + 1];
    for (size_t r = 0; r < runs; ++r)
      runFirst_[r + 1] += runFirst_[r];
    if (segmented) {
      byRun_.resize(order_.size());
      runFill_.assign(runFirst_.begin(), runFirst_.end() - 1);
      for (size_t k = 0; k < order_.size(); ++k)
        byRun_[runFill_[runOf_[k]]++] = order_[k];
    }
    const std::vector<size_t>& sequence = segmented ? byRun_ : order_;
    std::vector<Vertex>& vertices = vertices_;
    vertices.clear();
    vertices.reserve(count * 6);
    runStarts_.clear();
    for (size_t r = 0; r < runs; ++r) {
      runStarts_.push_back(vertices.size());
      for (uint32_t k = runFirst_[r]; k < runFirst_[r + 1]; ++k) {
        const Item& it = queue_[sequence[k]];
        const Vertex tl{it.corners[0].x, it.corners[0].y, it.corners[0].z, it.colour, it.u0, it.v0};
        const Vertex tr{it.corners[1].x, it.corners[1].y, it.corners[1].z, it.colour, it.u1, it.v0};
        const Vertex bl{it.corners[2].x, it.corners[2].y, it.corners[2].z, it.colour, it.u0, it.v1};
        const Vertex br{it.corners[3].x, it.corners[3].y, it.corners[3].z, it.colour, it.u1, it.v1};
        vertices.insert(vertices.end(), {tl, tr, bl, tr, br, bl});
      }
    }
    runStarts_.push_back(vertices.size());
    if (!device_.IsOffline())
      device_.Gl().DrawRuns(GL_TRIANGLES, vertices.data(), vertices.size(), runTextures_.data(), runStarts_.data(),
                            runs, runHints_.data());
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(count));
  }
  // The marks drawn go; any later ones move with the queue.
  size_t kept = 0;
  for (size_t mark : marks_)
    if (mark > count)
      marks_[kept++] = mark - count;
  marks_.resize(kept);
}

Rect Sprite::Item::Bounds() const noexcept {
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Vec3& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  // Far outside any target: kept finite for the integers.
  auto clampf = [](float v) { return std::clamp(v, -1.0e9f, 1.0e9f); };
  return {int32_t(std::floor(clampf(minX))), int32_t(std::floor(clampf(minY))), int32_t(std::ceil(clampf(maxX))),
          int32_t(std::ceil(clampf(maxY)))};
}

void Sprite::TakeQueue(List& out) {
  out.items.clear();
  out.marks.clear();
  std::swap(out.items, queue_);
  std::swap(out.marks, marks_);
}

HResult Sprite::DrawList(const List& list, const Rect& clip) {
  if (!begun_ || !queue_.empty())
    return kErrInvalidCall;
  size_t mark = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    // Segment ends between the images kept keep their place among them.
    while (mark < list.marks.size() && list.marks[mark] <= i) {
      if (!queue_.empty() && (marks_.empty() || marks_.back() != queue_.size()))
        marks_.push_back(queue_.size());
      ++mark;
    }
    const Rect b = list.items[i].Bounds();
    if (b.right <= clip.left || b.left >= clip.right || b.bottom <= clip.top || b.top >= clip.bottom)
      continue;
    queue_.push_back(list.items[i]);
  }
  DrawQueued(queue_.size());
  return kOk;
}

HResult Sprite::End() {
  if (!begun_)
    return kErrInvalidCall;
  Flush();
  if ((flags_ & kSpriteDoNotModifyRenderState) == 0)
    RestoreStates();
  begun_ = false;
  return kOk;
}

HResult Sprite::SetTransform(const Matrix4& transform) {
  transform_ = transform;
  return kOk;
}

HResult Sprite::OnLostDevice() {
  queue_.clear();
  marks_.clear();
  saved_.clear();
  begun_ = false;
  return kOk;
}

HResult Sprite::OnResetDevice() { return kOk; }

} // namespace Gfx
