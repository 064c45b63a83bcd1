/*
 * Animates a figure put together from layered part pictures, draws it and tells whether a point
 * lies on it. UpdateFrame moves an animation clock on and, through StepFrame, the current frame;
 * Draw turns that frame into one picture per slot and draws the shadow first, then the other slots
 * in a looked-up order. Frame counts, chosen pictures, textures and the order are kept between
 * draws, so a change of part, scale or action must go through Invalidate and a change of direction
 * through Unchoose. parts_ and the slot bits of presentMask_ have to change together, because
 * DrawPart relies on the mask before a part is dereferenced.
 */
#include "GameBaseLib/AvatarCL.h"

#include <algorithm>
#include <vector>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarServices.h"
#include "GameBaseLib/CRoleProperty.h"
#include "Platform/Render/RenderStates.h"

namespace {

constexpr int kPartActions = PartFrameTable::kActions;
constexpr uint32_t kWingStepMs = 300;
constexpr int32_t kWingLift = 38;
// Pixels the wing floats by, one entry per wing step.
constexpr int32_t kWingFloat[12] = {0, -1, -2, -3, -2, -1, 0, 1, 2, 3, 2, 1};
// Counted in draws of one avatar: with 16, the check runs at its 16th, 32nd, 48th draw, and only
// while some slot uses fallback pictures.
constexpr uint32_t kOwnPictureCheckEvery = 16;

// Looks up the frame durations of a key and falls back to the list of key 0. usedKey receives the
// key that was finally asked for, so it is 0 even when that list is missing too; without installed
// settings it is left untouched.
const std::vector<int32_t>* FindSpeeds(int32_t key, int32_t* usedKey) {
  IAvatarSettingSource* settings = GetAvatarServices().settings;
  if (!settings) {
    static bool told = false;
    if (!told) {
      told = true;
      RDLogCL::Instance()->LogF("Avatar settings are not installed: avatars keep %d ms frames",
                                AvatarCL::kDefaultInterval);
    }
    return nullptr;
  }
  if (const std::vector<int32_t>* list = settings->GetAvatarSetting(key)) {
    *usedKey = key;
    return list;
  }
  *usedKey = 0;
  return settings->GetAvatarSetting(0);
}

} // namespace

AvatarCL::AvatarCL(ICanvas* canvas, const AvatarDrawOrder* order) : canvas_(canvas), drawOrder_(order) {
  // The defaults must be in place before the settings are read: a list that is missing or shorter
  // than the action table leaves the remaining entries as they are.
  intervals_.fill(kDefaultInterval);
  LoadActionSpeeds(0);
  // LoadActionSpeeds returns early when there is no list, so interval_ is worked out here in any
  // case.
  RefreshInterval();
}

// ---- parts ----------------------------------------------------------------

bool AvatarCL::SetPart(int32_t slot, int32_t partId, int32_t glowLevel) {
  if (!ValidSlot(slot))
    return false;
  // A reference to the slot itself, so the assignments below replace or drop the part held in
  // parts_.
  RDSmartPtr<AvatarPartCL>& part = parts_[size_t(slot)];
  if (partId == 0) {
    // An empty slot stays as it is: nothing the counts or bounds read changes.
    if (!part)
      return false;
    part = nullptr;
    textures_[size_t(slot)] = nullptr;
    presentMask_ &= uint8_t(~(1u << slot));
    Invalidate();
    RecomputeBounds();
    return false;
  }
  // The same id again keeps the loaded part as it is, so the glow level passed with the call is
  // not taken over either.
  if (part && part->GetId() == partId)
    return false;
  Invalidate();
  presentMask_ |= uint8_t(1u << slot);
  if (part) {
    // The existing part object is reused for the new id; its old content is cleared before the id
    // changes.
    part->Clear();
    part->SetId(partId);
  } else {
    part = new AvatarPartCL(partId, canvas_);
  }
  part->SetGlowLevel(glowLevel);
  part->SetFallbackId(fallbackIds_[size_t(slot)]);
  // Parts carry the avatar's colour factors and scale whenever they draw.
  part->SetColourFactors(colourFactors_);
  part->SetScale(scaleX_, scaleY_);
  // A size of 0 keeps the previous pictureSize_, which drawing and picking use to centre the
  // pictures.
  if (const int32_t size = part->Load(); size != 0)
    pictureSize_ = size;
  // Action speeds are keyed by the body's id, so the other slots leave them alone.
  if (slot == kBody)
    LoadActionSpeeds(partId);
  // The bits recorded for this slot described the pictures of the former id, in each action and
  // direction.
  for (int32_t a = 0; a < kActionNumbers; ++a)
    for (int32_t d = 0; d < kDirections; ++d)
      availability_.reset(AvailabilityBit(slot, a, d));
  RecomputeBounds();
  return true;
}

// Empties the slot whether or not it held a part, whereas SetPart with id 0 returns early on an
// empty one. The picture size and the action speeds stay as the part left them.
void AvatarCL::ClearPart(int32_t slot) {
  if (!ValidSlot(slot))
    return;
  parts_[size_t(slot)] = nullptr;
  textures_[size_t(slot)] = nullptr;
  presentMask_ &= uint8_t(~(1u << slot));
  Invalidate();
  // Picking and name placement must not keep the rectangle of a part gone.
  RecomputeBounds();
}

int32_t AvatarCL::GetPartId(int32_t slot) const {
  return ValidSlot(slot) && parts_[size_t(slot)] ? parts_[size_t(slot)]->GetId() : 0;
}

int32_t AvatarCL::GetFallbackId(int32_t slot) const { return ValidSlot(slot) ? fallbackIds_[size_t(slot)] : 0; }

void AvatarCL::SetFallbackId(int32_t slot, int32_t id) {
  if (!ValidSlot(slot))
    return;
  fallbackIds_[size_t(slot)] = id;
  // The clock counts by the body's fallback id while the body has no frames.
  Invalidate();
}

AvatarPartCL* AvatarCL::GetPart(int32_t slot) const { return ValidSlot(slot) ? parts_[size_t(slot)].get() : nullptr; }

// A look of 0 empties its slot. When several parts report a size while loading, the last of them
// decides pictureSize_.
void AvatarCL::SetPartsFromProp(const SRoleProp& prop) {
  SetPart(kBody, prop.bodyLook, 0);
  SetPart(kWeapon, prop.weaponLook, 0);
  SetPart(kHair, int32_t(prop.hairLook), 0);
  SetPart(kWing, prop.wingLook, 0);
  SetPart(kMount, prop.mountLook, 0);
  SetPart(kShadow, prop.shadowLook, 0);
}

void AvatarCL::SetColourFactors(const std::array<float, 4>& factors) {
  // Kept as well as passed on, because SetPart hands the stored factors to parts that arrive
  // later.
  colourFactors_ = factors;
  for (const RDSmartPtr<AvatarPartCL>& part : parts_)
    if (part)
      part->SetColourFactors(factors);
}

void AvatarCL::SetScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  // ChooseSlot copies each part's scale into slotScales_, so the kept choices would go on drawing
  // at the old scale.
  Invalidate();
  for (const RDSmartPtr<AvatarPartCL>& part : parts_)
    if (part)
      part->SetScale(sx, sy);
  RecomputeBounds();
}

void AvatarCL::RecomputeBounds() {
  // Starts inside out so that the first real rectangle wins each minimum. If no part has a
  // rectangle, these starting values remain as the bounds.
  bounds_ = CanvasRect{10000, 10000, 0, 0};
  for (const RDSmartPtr<AvatarPartCL>& part : parts_) {
    if (!part)
      continue;
    const CanvasRect r = part->GetRect();
    // Adds width and height in 64 bits, so large coordinates cannot overflow. A rectangle 10 wide
    // and 0 high gives 10 and still counts; one with all edges 0 is skipped.
    if (int64_t(r.right) + r.bottom - r.top - r.left <= 0)
      continue;
    bounds_.top = std::min(bounds_.top, r.top);
    bounds_.left = std::min(bounds_.left, r.left);
    bounds_.bottom = std::max(bounds_.bottom, r.bottom);
    bounds_.right = std::max(bounds_.right, r.right);
  }
}

// ---- action, direction, frame ---------------------------------------------

void AvatarCL::SetAction(int32_t action) {
  if (action < 0 || action >= kActionNumbers)
    return;
  // Keeps the action as it was asked for; action_ receives the riding replacement, if there is
  // one.
  requestedAction_ = action;
  int32_t shown = action;
  if (mounted_) {
    // Riding poses in place of walking, standing and attacking ones.
    if (shown == 7)
      shown = 6;
    else if (shown == 5)
      shown = 0;
    else if (shown == 1)
      shown = 2;
  }
  if (shown == action_)
    return;
  // A new action ends a hold even when animation is switched off and the action itself is then not
  // taken over.
  hold_ = 0;
  if (!animate_)
    return;
  startFrame_ = 0;
  // Starting at the present clock makes the elapsed time 0, and frame_ = -1 below tells StepFrame
  // to take the clock's frame directly instead of stepping towards it.
  actionStart_ = animClock_;
  action_ = shown;
  frame_ = -1;
  RefreshInterval();
  Invalidate();
  RefreshAvailability();
}

void AvatarCL::SetDir(int32_t direction) {
  // The remainder of a negative number is negative in C++, so adding kDirections and reducing
  // again brings it into range: -1 becomes kDirections - 1.
  const int32_t d = (direction % kDirections + kDirections) % kDirections;
  if (d == direction_)
    return;
  direction_ = d;
  // Frame counts depend on the action and not on the direction, so they may stay; only the choices
  // made for drawing are dropped.
  Unchoose();
  RefreshAvailability();
}

void AvatarCL::RefreshAvailability() {
  for (int slot = 0; slot < kSlots; ++slot) {
    const AvatarPartCL* part = parts_[size_t(slot)].get();
    if (!part)
      continue;
    const int32_t count = part->FrameCount(action_);
    // Picture ids are part id x 100000 + action x 1000 + direction x 100 + frame. Part 12 in
    // action 2, direction 3, frame 5 is 1200000 + 2000 + 300 + 5 = 1202305.
    const uint32_t base = uint32_t(part->GetId()) * 100000u + uint32_t(action_) * 1000u + uint32_t(direction_) * 100u;
    int32_t available = count > 0 && canvas_ ? 1 : 0;
    // The bit is set only if the picture of each frame is there; the loop ends at the first one
    // missing. A part without frames counts as not available.
    for (int32_t f = 0; f < count && available; ++f)
      available = canvas_->IsImageAvailable(base + uint32_t(f)) != 0 ? 1 : 0;
    availability_.set(AvailabilityBit(slot, action_, direction_), available != 0);
  }
}

int32_t AvatarCL::GetAvailability(int32_t slot, int32_t action, int32_t direction) const {
  if (!ValidSlot(slot) || action < 0 || action >= kActionNumbers || direction < 0 || direction >= kDirections)
    return 0;
  return availability_.test(AvailabilityBit(slot, action, direction)) ? 1 : 0;
}

// The first slot, in slot order, that has frames for the action sets the pace. If none has, the
// action table's count for the body's fallback id is used, so the clock can run before pictures
// exist.
int32_t AvatarCL::ClockFrameCount() const {
  for (const RDSmartPtr<AvatarPartCL>& part : parts_)
    if (part)
      if (const int32_t n = part->FrameCount(action_); n > 0)
        return n;
  return AvatarDrawOrder::GetActionFrames(fallbackIds_[kBody], action_);
}

int32_t AvatarCL::GetFrameCount() const { return parts_[kBody] ? parts_[kBody]->FrameCount(action_) : 0; }

int32_t AvatarCL::GetFirstFrameCount(int32_t action) const {
  for (const RDSmartPtr<AvatarPartCL>& part : parts_)
    if (part)
      if (const int32_t n = part->FrameCount(action); n > 0)
        return n;
  return 0;
}

// Judged by the body's own frame count, or by the action table for its fallback id when the body
// has no frames. With 8 frames, frame 7 is the last; with no count from either source the answer
// is false.
bool AvatarCL::IsLastFrame() const {
  if (parts_[kBody])
    if (const int32_t n = parts_[kBody]->FrameCount(action_); n > 0)
      return frame_ + 1 == n;
  if (fallbackIds_[kBody] != 0)
    if (const int32_t n = AvatarDrawOrder::GetActionFrames(fallbackIds_[kBody], action_); n != 0)
      return frame_ + 1 == n;
  return false;
}

int32_t AvatarCL::GetInterval(int32_t action) const {
  return action >= 0 && action < kActionNumbers ? intervals_[size_t(action)] : 0;
}

void AvatarCL::RefreshInterval() {
  // The factor divides the duration: 100 ms at a factor of 1.5 becomes 66 ms, the fraction being
  // cut off.
  const float ms = float(intervals_[size_t(action_)]) / speedFactor_;
  if (!(ms >= 1.0f)) // also a factor of 0 or NaN
    interval_ = 0;
  else
    interval_ = ms >= 2147483520.0f ? INT32_MAX : int32_t(ms);
}

void AvatarCL::LoadActionSpeeds(int32_t key) {
  int32_t usedKey = 0;
  const std::vector<int32_t>* list = FindSpeeds(key, &usedKey);
  if (!list)
    return;
  // Remembers which list was really used, so that SetMoveSpeed starts from the same one.
  speedKey_ = usedKey;
  const size_t n = std::min(list->size(), size_t(kActionNumbers));
  std::copy_n(list->begin(), n, intervals_.begin());
  RefreshInterval();
}

void AvatarCL::SetInterval(int32_t action, int32_t ms) {
  if (action < 0 || action >= kActionNumbers)
    return;
  intervals_[size_t(action)] = ms;
  RefreshInterval();
}

// Sets the duration of action 2 from the settings' own value and not from the current interval, so
// repeated calls do not add up: 90 ms at factor 1.5 gives 60 ms, however often it is called.
// Returns the new duration, or 0 when nothing was changed.
int32_t AvatarCL::SetMoveSpeed(float factor) {
  // Written as a negated comparison so that NaN is refused along with zero and negative factors.
  if (!(factor > 0.0f))
    return 0;
  int32_t usedKey = 0;
  const std::vector<int32_t>* list = FindSpeeds(speedKey_, &usedKey);
  if (!list || list->size() < 3)
    return 0;
  const float ms = float((*list)[2]) / factor;
  intervals_[2] = ms >= 2147483520.0f ? INT32_MAX : ms <= -2147483648.0f ? INT32_MIN : int32_t(ms);
  RefreshInterval();
  return intervals_[2];
}

// Restarts the action's clock at the given frame. frame_ is reduced to the frame count while the
// returned target is not: start frame 10 with 8 frames shows frame 2 and returns 10.
int32_t AvatarCL::ResetFrame(int32_t startFrame) {
  frame_ = startFrame;
  const uint32_t now = GetLogicClock();
  // All three must be equal: the elapsed time is then 0, and the next UpdateFrame adds only the
  // time from now on.
  lastTick_ = actionStart_ = animClock_ = now;
  clockStarted_ = true;
  targetFrame_ = 0;
  startFrame_ = startFrame;
  const int32_t count = GetFirstFrameCount(action_);
  if (count <= 0)
    return 0;
  frame_ = startFrame % count;
  const int32_t interval = interval_;
  if (interval < 1)
    return frame_;
  targetFrame_ = ClockTarget(count, interval);
  return targetFrame_;
}

// Gives the frame the clock has reached, counted from startFrame_. With 8 frames of 100 ms and
// 1250 ms elapsed, 1250 % 800 = 450 lies in frame 4; a start frame of 2 makes it 6. The result may
// reach or pass count, so callers reduce it. Both count and interval must be at least 1.
int32_t AvatarCL::ClockTarget(int32_t count, int32_t interval) const {
  // Unsigned subtraction stays right when the millisecond clock wraps round.
  const uint32_t elapsed = animClock_ - actionStart_;
  const uint64_t span = uint64_t(count) * uint64_t(interval);
  // 32-bit division whenever the cycle fits, as it always does in practice.
  const uint32_t into = span <= UINT32_MAX ? elapsed % uint32_t(span) : uint32_t(elapsed % span);
  return int32_t(into / uint32_t(interval)) + startFrame_;
}

// Moves frame_ on by at most one step. From an update it steps once when the clock's target has
// changed, however far; from a draw it steps as long as frame_ differs from the target, so frame 3
// with target 6 passes through 4 and 5.
void AvatarCL::StepFrame(int32_t count, bool fromDraw) {
  const int32_t interval = interval_;
  if (hold_ || pause_ || interval < 1)
    return;
  const int32_t target = ClockTarget(count, interval);
  const uint32_t logicFrame = GetLogicFrame();
  // UpdateFrame and Draw may both get here in the same logic frame; the stamp lets only the first
  // of them advance the animation.
  if (logicFrame == frameStamp_)
    return;
  frameStamp_ = logicFrame;
  if (frame_ == -1) {
    frame_ = target % count;
    if (fromDraw)
      targetFrame_ = target;
  } else if (fromDraw) {
    // Drawing catches up one frame at a time, whatever the clock says.
    if (frame_ != target)
      ++frame_;
    targetFrame_ = target;
  } else if (target != targetFrame_) {
    ++frame_;
    targetFrame_ = target;
  }
  // Closes the cycle: stepping on from frame 7 of 8 gives 8, which becomes 0.
  frame_ %= count;
}

void AvatarCL::UpdateFrame() {
  PrefetchHot();
  const uint32_t now = GetLogicClock();
  if (!clockStarted_) {
    animClock_ = now;
    clockStarted_ = true;
  } else if (!pause_) {
    animClock_ += now - lastTick_;
  }
  // Moves on during a pause too, so the paused time is dropped and not added in one jump on
  // resuming.
  lastTick_ = now;
  // Has to come before clockFrames_ is read, as the parts may have changed since the last count.
  ResolveCounts();
  if (clockFrames_ <= 0)
    return;
  const int32_t before = frame_;
  StepFrame(clockFrames_, false);
  if (frame_ != before)
    PrefetchParts(); // they choose the new frame's pictures at the next draw
}

// ---- drawing --------------------------------------------------------------

void AvatarCL::TakeCounts() {
  // Two counts are kept because they can differ: updates step by the clock's count, draws by the
  // count of the part that sets the size.
  clockFrames_ = ClockFrameCount();
  drawFrames_ = DrawFrameCount(fallbackMask_, countedSize_);
  // Without any part there is no size to take over, and Draw then keeps the old pictureSize_.
  sizeCounted_ = presentMask_ != 0;
  wingStandFrames_ = parts_[kWing] ? parts_[kWing]->FrameCount(0) : 0;
  weaponId_ = GetPartId(kWeapon);
  countsVersion_ = AvatarLookVersion::Current();
  countsValid_ = true;
  // Slots may now draw from other pictures (their own or the fallback's).
  Unchoose();
}

// Takes count and size from the first part that yields frames. If none does, the count is 0 and
// the size is that of the last part present.
int32_t AvatarCL::DrawFrameCount(uint8_t& fallbackMask, int32_t& size) const {
  int32_t count = 0;
  const AvatarPartCL* sized = nullptr;
  fallbackMask = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const AvatarPartCL* part = parts_[size_t(slot)].get();
    if (!part)
      continue;
    bool viaFallback = false;
    const int32_t own = part->FrameCountEx(action_, viaFallback);
    if (viaFallback)
      fallbackMask |= uint8_t(1u << slot);
    // The loop goes on after the count is found, because the fallback mask needs a bit for each
    // slot.
    if (count != 0)
      continue;
    sized = part;
    // A part without frames of its own animates by the action table's count
    // of its fallback id until a part with frames of its own has spoken.
    count = viaFallback ? AvatarDrawOrder::GetActionFrames(fallbackIds_[size_t(slot)], action_) : own;
  }
  size = sized ? sized->PictureSize() : 0;
  return count;
}

// For a part that draws from fallback pictures: once its own first picture has arrived the part is
// reloaded, otherwise the pack is requested and a later check looks again.
void AvatarCL::CheckOwnPictures(int32_t slot) {
  AvatarPartCL* part = parts_[size_t(slot)].get();
  if (!part || !canvas_ || action_ >= kPartActions)
    return;
  availability_.reset(AvailabilityBit(slot, action_, direction_));
  // By the id scheme of RefreshAvailability, 400 stands for direction 4, frame 0, so one picture
  // serves as the probe for the whole action.
  const uint32_t first = uint32_t(part->GetId()) * 100000u + uint32_t(action_) * 1000u + 400u;
  if (canvas_->IsImageAvailable(first))
    part->Reload();
  else
    canvas_->RequestImagePack(first);
}

// Tries an order for exactly this frame without a weapon id, then one for the weapon held, looked
// up with frame 0, and last the default of the direction. The result is copied, so no pointer into
// the table is kept.
void AvatarCL::ResolveOrder(int32_t shown) {
  orderChosen_ = true;
  const AvatarOrder* order = drawOrder_ ? drawOrder_->Find(direction_, shown, 0, action_) : nullptr;
  if (!order && drawOrder_)
    order = drawOrder_->Find(direction_, 0, weaponId_, action_);
  if (!order)
    order = &AvatarDrawOrder::DefaultOrder(direction_);
  order_ = *order;
}

// Fixes what a slot draws until the choice is dropped: its picture id, whether there is anything
// to draw, and its scale. The slot must hold a part.
void AvatarCL::ChooseSlot(int32_t slot, int32_t action, int32_t frame, bool fallback) {
  AvatarPartCL* part = parts_[size_t(slot)].get();
  const auto bit = uint8_t(1u << slot);
  AvatarPartDrawParam param;
  param.action = action;
  param.direction = direction_;
  param.frame = frame;
  param.fallback = fallback;
  uint32_t picture = 0;
  if (part->ChoosePicture(param, picture))
    drawsMask_ |= bit;
  else
    drawsMask_ &= uint8_t(~bit);
  pictures_[size_t(slot)] = picture;
  // Makes DrawPart fetch the texture of the new picture.
  textures_[size_t(slot)] = nullptr;
  const float sx = part->GetScaleX(), sy = part->GetScaleY();
  if (sx != 1.0f || sy != 1.0f)
    scaledMask_ |= bit;
  else
    scaledMask_ &= uint8_t(~bit);
  slotScales_[size_t(slot)] = {sx, sy};
  chosenMask_ |= bit;
  if (slot == kWing) {
    // DrawPart compares these with what it is asked for, since the wing can change frame while the
    // body does not.
    wingAction_ = action;
    wingFrame_ = frame;
  }
}

void AvatarCL::DrawPart(int32_t slot, int32_t x, int32_t y, int32_t action, int32_t frame, int32_t step,
                        uint32_t colour, bool fallback) {
  const auto bit = uint8_t(1u << slot);
  // Keeps ChooseSlot from being reached with an empty slot.
  if (!(presentMask_ & bit))
    return;
  bool chosen = (chosenMask_ & bit) != 0;
  if (chosen && slot == kWing)
    chosen = wingAction_ == action && wingFrame_ == frame; // the wing keeps its own pace
  if (!chosen)
    ChooseSlot(slot, action, frame, fallback);
  float sx = 1.0f, sy = 1.0f;
  if (scaledMask_ & bit) {
    sx = slotScales_[size_t(slot)][0];
    sy = slotScales_[size_t(slot)][1];
  }
  const bool draws = (drawsMask_ & bit) != 0;
  RDSmartPtr<ITexture>& texture = textures_[size_t(slot)];
  if (draws) {
    uint32_t id = pictures_[size_t(slot)];
    // Rounds the picture id down to a multiple of the step, so fewer different pictures are used:
    // with step 2, id 1202305 becomes 1202304, and frames 4 and 5 share one picture.
    if (step > 1)
      id -= id % uint32_t(step);
    // A texture that came back null is asked for again at each draw, so the part appears as soon
    // as its picture can be had.
    if (!texture || textureIds_[size_t(slot)] != id) {
      texture = canvas_->GetTexture(id);
      textureIds_[size_t(slot)] = id;
    }
    if (texture)
      AvatarPartCL::DrawScaled(*canvas_, texture, x, y, colour, sx, sy, canvasScaled_);
  }
  canvas_->SpriteFlush();
  if (glowLevel_ <= 0)
    return;
  // The glow: the same picture once more, added onto what is there.
  canvas_->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
  canvas_->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
  if (draws && !texture) // asked for again, as a second draw would
    texture = canvas_->GetTexture(textureIds_[size_t(slot)]);
  // The multiplication puts the level into all four colour bytes: 100 (0x64) gives 0x64646464.
  // Draw keeps the level at 100 or less, so no byte carries into the next.
  if (draws && texture)
    AvatarPartCL::DrawScaled(*canvas_, texture, x, y, uint32_t(glowLevel_) * 0x01010101u, sx, sy, canvasScaled_);
  canvas_->PopRenderState(Gfx::kRsDestBlend);
  canvas_->PopRenderState(Gfx::kRsSrcBlend);
}

void AvatarCL::Draw(int32_t x, int32_t y, int32_t frameStep, uint32_t colour) {
  if (!canvas_)
    return;
  PrefetchHot();
  ++drawCount_;
  ResolveCounts();
  if (sizeCounted_)
    pictureSize_ = countedSize_;
  const int32_t count = drawFrames_;
  if (count <= 0)
    return;
  if (drawCount_ % kOwnPictureCheckEvery == 0 && fallbackMask_ != 0)
    for (int slot = 0; slot < kSlots; ++slot)
      if (fallbackMask_ & (1u << slot))
        CheckOwnPictures(slot);
  if (!frameFromOutside_)
    StepFrame(count, true);
  // Replaces only the alpha byte; the caller's red, green and blue stay.
  if (translucent_)
    colour = (colour & 0x00FFFFFFu) | uint32_t(kTranslucentAlpha) << 24;

  int32_t shown = frame_;
  if (reverse_)
    shown = count - frame_ - 1;
  else if (action_ == 7 && (frame_ == count - 1 || frame_ == count - 2))
    shown = count - 3; // the last two frames of action 7 hold its third-last picture

  // Changes by draw and not by time: from 0 to 100 takes 7 draws, the last step cut from 105, and
  // fading out again takes 10.
  glowLevel_ = glowOn_ ? std::min(glowLevel_ + 15, 100) : std::max(glowLevel_ - 10, 0);

  if (chosenVersion_ != AvatarLookVersion::Current()) {
    // Something changed since the pictures were chosen; a part's own
    // pictures may have arrived this very draw (the counts follow at the
    // next draw, as they were taken before).
    Unchoose();
    chosenVersion_ = AvatarLookVersion::Current();
    wingStandFrames_ = parts_[kWing] ? parts_[kWing]->FrameCount(0) : 0;
    weaponId_ = GetPartId(kWeapon);
  }
  if (chosenFrame_ != shown || chosenAction_ != action_) {
    Unchoose();
    chosenFrame_ = shown;
    chosenAction_ = action_;
  }
  // An empty mask means that each present part is about to choose a picture, so their data is
  // prefetched first.
  if (chosenMask_ == 0)
    PrefetchParts();
  if (!orderChosen_)
    ResolveOrder(shown);

  // Only the parts' own draws change the canvas's scale (and set it back to
  // 1): one look at it serves the whole avatar.
  canvasScaled_ = canvas_->GetScaleX() != 1.0f || canvas_->GetScaleY() != 1.0f;
  // (x, y) is the centre of the picture square: with size 200 and x = 500 the left edge is 400.
  const int32_t left = x - pictureSize_ / 2;
  const int32_t top = y - pictureSize_ / 2;
  DrawPart(kShadow, left, top, action_, shown, frameStep, colour, (fallbackMask_ & (1u << kShadow)) != 0);
  for (const uint8_t slot : order_.slots) {
    if (slot >= kShadow) // kNoSlot
      continue;
    int32_t action = action_, frame = shown, step = frameStep, partTop = top;
    uint32_t partColour = colour;
    bool fallback = (fallbackMask_ & (1u << slot)) != 0;
    if (slot == kHair) {
      // Hair has its own red, green and blue but takes the alpha of this draw, so it fades
      // together with the body.
      partColour = (hairColour_ & 0x00FFFFFFu) | (colour & 0xFF000000u);
    } else if (slot == kWing) {
      if (action_ == 4 || action_ == 24 || !(presentMask_ & (1u << kWing)))
        continue;
      fallback = false;
      step = 1;
      // In actions 2 and 6 the wing uses the body's action and frame; wingStep_ then stands still,
      // and so does the floating offset.
      if (action_ != 2 && action_ != 6) {
        // The wing floats at its own pace in its stand pose.
        const uint32_t now = GetLogicClock();
        // Advances one step per draw at most, however long the gap was, and only after more than
        // 300 ms.
        if (now - wingTick_ > kWingStepMs) {
          ++wingStep_;
          wingTick_ = now;
        }
        action = 0;
        frame = wingStandFrames_ > 0 ? int32_t(uint32_t(wingStep_) % uint32_t(wingStandFrames_)) : 0;
      }
      if (action_ >= 20 && action_ <= 24)
        partTop -= kWingLift;
      // The offset repeats every 12 steps: step 15 uses entry 3, which is -3, and raises the wing
      // by 3 pixels.
      partTop += kWingFloat[uint32_t(wingStep_) % 12u];
    }
    DrawPart(slot, left, partTop, action, frame, step, partColour, fallback);
  }
}

// ---- picking --------------------------------------------------------------

bool AvatarCL::IsPointIn(int32_t dx, int32_t dy) {
  // Turns an offset from the avatar's centre into a position in the picture square, in 64 bits so
  // that extreme input cannot overflow. With size 200, dx = -100 gives 0 and is inside, while dx =
  // 100 gives 200 and is outside.
  const int64_t x = int64_t(dx) + pictureSize_ / 2, y = int64_t(dy) + pictureSize_ / 2;
  if (x < 0 || y < 0 || x >= pictureSize_ || y >= pictureSize_)
    return false;
  // Stops before kShadow, so a point on the shadow alone does not count as on the avatar.
  for (int slot = 0; slot < kShadow; ++slot)
    if (parts_[size_t(slot)] && parts_[size_t(slot)]->IsPointIn(int32_t(x), int32_t(y), action_, direction_, frame_))
      return true;
  return false;
}

// Uses the same shift to picture coordinates and the same slots as IsPointIn, but leaves the
// decision to each part's HitTest.
bool AvatarCL::HitTest(int32_t dx, int32_t dy) {
  const int64_t x = int64_t(dx) + pictureSize_ / 2, y = int64_t(dy) + pictureSize_ / 2;
  if (x < 0 || y < 0 || x >= pictureSize_ || y >= pictureSize_)
    return false;
  for (int slot = 0; slot < kShadow; ++slot)
    if (parts_[size_t(slot)] && parts_[size_t(slot)]->HitTest(int32_t(x), int32_t(y), action_, direction_, frame_))
      return true;
  return false;
}
