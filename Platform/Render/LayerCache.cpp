/*
 * Keeps a picture of a sprite layer between frames and redraws only the parts that changed. Begin
 * checks that the device state allows it and decides whether the old picture still holds; the
 * caller then queues images on the sprite, and End takes that queue. End compares it with last
 * frame's list, shifts the old picture by the origin's movement, redraws the dirty areas and blits
 * the result onto the target. The picture, last_ and the last origin describe the same frame and
 * must change together; valid_ says whether they can be used.
 */
#include "Platform/Render/LayerCache.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "Platform/Render/Device.h"
#include "Platform/Render/RenderGl.h"
#include "Platform/Render/RenderStates.h"

namespace Gfx {

// One texel-aligned image of a layer as it lands in the layer's world
// (target pixels less the origin): equal keys draw equal pixels.
struct LayerCache::Key {
  uint32_t segment;
  uint64_t serial, version;
  int32_t x, y, w, h;
  Rect source;
  uint32_t colour;
  // Both comparisons go through this list, so a field added to Key but not here would let a
  // changed image pass as unchanged.
  auto Tied() const {
    return std::tie(segment, serial, version, x, y, w, h, source.left, source.top, source.right, source.bottom, colour);
  }
  bool operator<(const Key& o) const { return Tied() < o.Tied(); }
  bool operator==(const Key& o) const { return Tied() == o.Tied(); }
};

namespace {

// More separate areas than this are drawn again as the one around them all.
constexpr size_t kMaxDirtyAreas = 32;

} // namespace

LayerCache::LayerCache(Device& device, Sprite& sprite) : device_(device), sprite_(sprite) {}

LayerCache::~LayerCache() { ReleaseCopies(); }

void LayerCache::ReleaseCopies() {
  if (device_.IsOffline())
    return;
  // The context may not be current here: the device deletes the names on
  // its own thread.
  GlGarbage& garbage = *device_.Gl().garbage;
  for (int i = 0; i < 2; ++i) {
    if (fbos_[i])
      garbage.AddFramebuffer(fbos_[i]);
    if (copies_[i])
      garbage.AddTexture(copies_[i]);
    // Zeroed names make a second call add nothing to the garbage, and make MakeCopies build anew.
    fbos_[i] = copies_[i] = 0;
  }
  width_ = height_ = format_ = 0;
  valid_ = false;
}

bool LayerCache::MakeCopies(uint32_t width, uint32_t height, uint32_t format) {
  // Matching copies keep their pixels and valid_ is left alone; any other size or format goes
  // through ReleaseCopies, which forces a whole redraw.
  if (fbos_[0] && width == width_ && height == height_ && format == format_)
    return true;
  ReleaseCopies();
  DeviceGl& gl = device_.Gl();
  gl.garbage->Collect();
  glGenTextures(2, copies_);
  glGenFramebuffers(2, fbos_);
  bool complete = true;
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, copies_[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copies_[i], 0);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  // Raw GL binds in this class are followed by Invalidate before the device draws again.
  gl.Invalidate();
  width_ = width;
  height_ = height;
  format_ = format;
  // Runs after the sizes are stored, so that a failure clears them too and the next call tries
  // again.
  if (!complete)
    ReleaseCopies();
  return complete;
}

bool LayerCache::Begin(int32_t originX, int32_t originY) {
  collecting_ = false;
  // End takes the entire queue, so images queued before Begin would be swept into the layer. A
  // refusal here leaves valid_ alone: the picture and last_ still agree and can serve a later
  // frame.
  if (device_.IsOffline() || !sprite_.IsBegun() || sprite_.Queued() != 0 || !sprite_.GetTransform().IsIdentity())
    return false;
  DeviceGl& gl = device_.Gl();
  uint32_t colour = 0;
  const Viewport& vp = device_.GetViewport();
  const uint32_t w = device_.TargetWidth(), h = device_.TargetHeight();

  if (!gl.TargetBlank(colour) || vp.x != 0 || vp.y != 0 || vp.width != w || vp.height != h ||
      device_.GetRenderState(kRsScissorTestEnable) || device_.GetRenderState(kRsZEnable) || device_.GetPixelShader())
    return false;
  for (uint32_t stage = 1; stage < kMaxTextureStages; ++stage)
    if (device_.GetTexture(stage))
      return false;
  if (!MakeCopies(w, h, gl.TargetInternalFormat()))
    return false;
  // What the copy was drawn under must hold still: else it is drawn whole.
  const TexturePtr& target = device_.GetRenderTarget();
  const uint64_t digest = gl.DrawStateDigest();
  const uint64_t resets = device_.GetCounters().resets;
  // The target's address alone could match a new texture placed where a freed one was, so its
  // serial is compared as well. target_ is only compared, not dereferenced.
  if (colour != clearColour_ || digest != stateDigest_ || resets != resets_ || target.get() != target_ ||
      (target ? target->Serial() : 0) != targetSerial_)
    valid_ = false;
  clearColour_ = colour;
  stateDigest_ = digest;
  resets_ = resets;
  target_ = target.get();
  targetSerial_ = target ? target->Serial() : 0;
  originX_ = originX;
  originY_ = originY;
  collecting_ = true;
  return true;
}

void LayerCache::Abandon() {
  collecting_ = false;
  valid_ = false;
}

void LayerCache::AddDirty(const Rect& r) {
  // Clipped to the copy; an area wholly outside comes out empty and is dropped.
  const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, int32_t(width_)),
               std::min(r.bottom, int32_t(height_))};
  if (c.right <= c.left || c.bottom <= c.top)
    return;
  // Only an area lying inside a single earlier one is skipped. Partly overlapping areas both stay,
  // which is harmless to the picture because each is cleared before it is drawn.
  for (Rect& d : dirty_)
    if (d.left <= c.left && d.top <= c.top && d.right >= c.right && d.bottom >= c.bottom)
      return;
  dirty_.push_back(c);
  if (dirty_.size() > kMaxDirtyAreas) {
    Rect all = dirty_.front();
    for (const Rect& d : dirty_)
      all = {std::min(all.left, d.left), std::min(all.top, d.top), std::max(all.right, d.right),
             std::max(all.bottom, d.bottom)};
    dirty_.assign(1, all);
  }
}

// Collects the areas where last frame's picture, once moved by (dx, dy), differs from the current
// list. Key positions are relative to each frame's own origin, so scrolling alone changes no key:
// x 100 with origin 40 and x 90 with origin 30 both give 60.
void LayerCache::FindChanges(int32_t dx, int32_t dy) {
  // Keys in the layer's world; images that are not texel-aligned are drawn
  // again where they are and where they were.
  auto keysOf = [this](const Sprite::List& list, int32_t ox, int32_t oy, int32_t shiftX, int32_t shiftY,
                       std::vector<Key>& keys) {
    keys.clear();
    size_t mark = 0;
    uint32_t segment = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
      // Counts the marks at or before this item: with a single mark at 2, items 0 and 1 are in
      // segment 0 and later ones in segment 1. An image that crosses a mark therefore counts as
      // changed.
      while (mark < list.marks.size() && list.marks[mark] <= i) {
        ++mark;
        ++segment;
      }
      const Sprite::Item& it = list.items[i];
      const Rect b = it.Bounds();
      if (!it.texelAligned) {
        AddDirty({b.left + shiftX, b.top + shiftY, b.right + shiftX, b.bottom + shiftY});
        continue;
      }
      keys.push_back({segment, it.texture->Serial(), it.version, b.left - ox, b.top - oy, b.Width(), b.Height(),
                      it.source, it.colour});
    }
  };
  keysOf(last_, lastOriginX_, lastOriginY_, dx, dy, lastKeys_);
  keysOf(current_, originX_, originY_, 0, 0, currentKeys_);
  // The usual still or scrolling frame ends here, without sorting.
  if (lastKeys_ == currentKeys_)
    return;
  std::sort(lastKeys_.begin(), lastKeys_.end());
  std::sort(currentKeys_.begin(), currentKeys_.end());
  // The images in one list and not the other, counted as a multiset.
  auto dirtyAt = [this](const Key& k) {
    // The current origin serves for old keys too, since that is where the moved picture shows
    // them.
    AddDirty({k.x + originX_, k.y + originY_, k.x + originX_ + k.w, k.y + originY_ + k.h});
  };
  size_t i = 0, j = 0;
  // Walks both sorted lists together; equal keys cancel one for one and a key without a partner
  // dirties its area. Last {A, A, B} against current {A, B} dirties A once.
  while (i < lastKeys_.size() || j < currentKeys_.size()) {
    if (j == currentKeys_.size() || (i < lastKeys_.size() && lastKeys_[i] < currentKeys_[j])) {
      dirtyAt(lastKeys_[i++]);
    } else if (i == lastKeys_.size() || currentKeys_[j] < lastKeys_[i]) {
      dirtyAt(currentKeys_[j++]);
    } else {
      ++i;
      ++j;
    }
  }
}

void LayerCache::End() {
  if (!collecting_)
    return;
  collecting_ = false;
  sprite_.TakeQueue(current_);
  DeviceGl& gl = device_.Gl();
  dirty_.clear();
  const int32_t W = int32_t(width_), H = int32_t(height_);
  // Where last frame's picture lands now: moved with the origin.
  const int32_t dx = originX_ - lastOriginX_, dy = originY_ - lastOriginY_;
  // A shift by the full width or height leaves nothing of the old picture in view.
  bool whole = !valid_ || std::abs(dx) >= W || std::abs(dy) >= H;
  if (!whole) {
    FindChanges(dx, dy);
    // The strips the moved picture does not reach: dx = 5 bares the left 5 columns, dx = -5 the
    // right 5.
    if (dx > 0)
      AddDirty({0, 0, dx, H});
    if (dx < 0)
      AddDirty({W + dx, 0, W, H});
    if (dy > 0)
      AddDirty({0, 0, W, dy});
    if (dy < 0)
      AddDirty({0, H + dy, W, H});
    // Most of it changed: drawing it whole costs no more.
    uint64_t area = 0;
    for (const Rect& r : dirty_)
      area += uint64_t(r.Width()) * uint64_t(r.Height());
    // The limit is three quarters: at 800 x 600, 360000 of 480000 pixels. Overlapping areas are
    // counted twice, so the sum can reach it early.
    whole = area * 4 >= uint64_t(W) * uint64_t(H) * 3;
  }
  if (whole) {
    dirty_.assign(1, Rect{0, 0, W, H});
    ++stats_.wholeRedraws;
  }

  const uint64_t fillCounted = device_.FillCounting() ? 1 : 0;
  int into = shown_;
  if (!whole && (dx != 0 || dy != 0)) {
    // Moved into the other copy, then drawn again around it.
    into = 1 - shown_;
    // The part of the old picture that stays in view. With W = 800 and dx = 5, columns 0 to 795
    // land on 5 to 800. The other copy receives them because a blit between overlapping regions of
    // one buffer is undefined.
    const Rect from{std::max(0, -dx), std::max(0, -dy), std::min(W, W - dx), std::min(H, H - dy)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos_[shown_]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos_[into]);
    // A blit obeys the scissor test, so a leftover rectangle would cut it short.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, from.left + dx, from.top + dy, from.right + dx,
                      from.bottom + dy, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.Invalidate();
    const uint64_t moved = uint64_t(from.Width()) * uint64_t(from.Height());
    stats_.pixelsMoved += moved;
    gl.CountCopy(moved * fillCounted);
  }
  redrawn_ = dirty_;
  // With nothing dirty no image is drawn; the blit onto the target is the frame's only cost.
  if (!dirty_.empty()) {
    gl.redirectFbo = fbos_[into];
    gl.Invalidate();
    const uint32_t scissorOn = device_.GetRenderState(kRsScissorTestEnable);
    const Rect scissor = device_.GetScissorRect();
    device_.SetRenderState(kRsScissorTestEnable, 1);
    // The list is passed whole for every area, so unchanged images that reach into it are put back
    // after the clear.
    for (const Rect& r : dirty_) {
      device_.SetScissorRect(r);
      device_.Clear(kClearTarget, clearColour_);
      sprite_.DrawList(current_, r);
      stats_.pixelsRedrawn += uint64_t(r.Width()) * uint64_t(r.Height());
    }
    device_.SetRenderState(kRsScissorTestEnable, scissorOn);
    device_.SetScissorRect(scissor);
    gl.redirectFbo = 0;
    gl.Invalidate();
  }
  shown_ = into;

  // The copy onto the target, pixel for pixel.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos_[shown_]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.TargetFbo());
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl.Invalidate();
  gl.CountCopy(uint64_t(W) * uint64_t(H) * fillCounted);
  // What the target holds now is known only as well as the draws made it.
  if (const TexturePtr& target = device_.GetRenderTarget())
    if (TextureGl* t = TextureAccess::Gl(*target))
      t->opaque = false;

  // The layer just drawn becomes the one to compare with next time; the old list's storage is
  // reused for the next queue.
  std::swap(last_, current_);
  current_.items.clear();
  current_.marks.clear();
  lastOriginX_ = originX_;
  lastOriginY_ = originY_;
  valid_ = true;
  ++stats_.layers;
}

} // namespace Gfx
