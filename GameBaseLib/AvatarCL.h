#pragma once
// The composed, animated sprite of one role: up to six parts in fixed slots
// (0 body, 1 hair, 2 wing, 3 weapon, 4 mount, 5 shadow), all showing one
// action, direction and frame, drawn over each other in the order the
// draw-order table gives for them (the shadow first, under everything). The
// avatar keeps the animation clock and picks the frame to show, steps the
// mouse-over glow, draws translucent or reversed on request, floats the
// wing, stands in fallback pictures while a part's own are missing (and asks
// the canvas every 16th draw to fetch them), and answers the picking tests.
//
// Timing: frames step on the logic clock and frame counter, at most one
// frame per logic frame and never skipping one; each action number 0 to 98
// has its own interval, from the avatar settings (100 ms until a list is
// found). Parts have actions 0 to 24 only.
//
// Cost: what a frame needs (frame counts, the draw order, each part's
// picture id and texture) is resolved when the action, direction, shown
// frame or a part changes, or when AvatarLookVersion moves, and kept in the
// avatar's first cache lines; a steady frame reads neither the parts nor the
// frame tables nor the draw-order table, and asks the canvas for a texture
// only while it is missing. A texture once fetched is drawn until the picture
// changes (the canvas's recency list sees it once per picture). An avatar's
// parts are drawn through it only: it hands each part the frames it shows,
// once per change, which is what the part's frame-change count sees.
//
// Limits and bad input: directions are kept in 0..7 (others are reduced);
// actions outside 0..98 and slots outside 0..5 are ignored; interval lists
// longer than 99 are cut. Every role owns its avatar through an RDSmartPtr;
// the canvas and the draw-order table are borrowed and outlive it. Pooled
// (small-object pool: `new` may yield null). Game thread only.
#include <array>
#include <bitset>
#include <cstdint>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Memory/MemoryNewBase.h"
#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarLookVersion.h"
#include "GameBaseLib/AvatarPartCL.h"

class ICanvas;
struct SRoleProp;

class AvatarCL : public RDSmartPointBaseCL, public MemoryNewBase {
public:
  static constexpr int kSlots = 6;
  static constexpr int kActionNumbers = 99; // frame timing is kept for actions 0..98
  static constexpr int kDirections = 8;
  static constexpr int32_t kDefaultInterval = 100;
  static constexpr int32_t kTranslucentAlpha = 0x50;
  enum Slot { kBody = 0, kHair = 1, kWing = 2, kWeapon = 3, kMount = 4, kShadow = 5 };

  AvatarCL(ICanvas* canvas, const AvatarDrawOrder* order);
  ~AvatarCL() override = default;
  AvatarCL(const AvatarCL&) = delete;
  AvatarCL& operator=(const AvatarCL&) = delete;

  // Puts part `partId` into the slot with the glow level. Id 0 releases the
  // slot's part. False when nothing changed (same id, bad slot, id 0).
  bool SetPart(int32_t slot, int32_t partId, int32_t glowLevel);
  void ClearPart(int32_t slot);
  // The id of the part in the slot; 0 when empty or no such slot.
  int32_t GetPartId(int32_t slot) const;
  // The id whose pictures stand in for the slot's part while its own are
  // missing, and whose action-table entries give its frame counts then. The
  // role code sets it before the part; it takes effect at the next SetPart.
  int32_t GetFallbackId(int32_t slot) const;
  void SetFallbackId(int32_t slot, int32_t id);
  // The six looks of the property record: body, weapon, hair, wing, mount,
  // shadow, in that order, glow level 0.
  void SetPartsFromProp(const SRoleProp& prop);
  // Scale of every part; the bounds follow.
  void SetScale(float sx, float sy);
  float GetScaleX() const { return scaleX_; }
  float GetScaleY() const { return scaleY_; }

  // Asks for an action: while mounted 7 shows as 6, 5 as 0 and 1 as 2. The
  // action already shown keeps running (hold stays as it was); a new one
  // restarts at its first frame and clears hold. With animate off only the
  // request is kept.
  void SetAction(int32_t action);
  // The last action asked for (before the mounted replacement).
  int32_t GetAction() const { return requestedAction_; }
  // The action shown.
  int32_t GetShownAction() const { return action_; }
  void SetDir(int32_t direction);
  int32_t GetDir() const { return direction_; }
  // Restarts the current action at `startFrame`; answers the frame the clock
  // points at (0 without frames).
  int32_t ResetFrame(int32_t startFrame);
  void SetHold(int32_t hold) { hold_ = hold; }
  bool IsLastFrame() const;
  // Frames of the current action in the body part (0 without a body).
  int32_t GetFrameCount() const;
  // Frames of `action` in the first part, in slot order, that has any.
  int32_t GetFirstFrameCount(int32_t action) const;
  // Frame intervals from the avatar settings stored under `key`, else under
  // key 0; nothing changes when neither exists.
  void LoadActionSpeeds(int32_t key);
  // Interval of action 2 = that list's entry 2 / factor. Answers the new
  // interval, 0 when nothing changed (no list of three, factor not above 0).
  int32_t SetMoveSpeed(float factor);
  // The frame interval of one action (ms, before the speed factor); nothing
  // for an action outside 0..98.
  void SetInterval(int32_t action, int32_t ms);

  // Once per logic step: advances the animation clock and steps the frame.
  void UpdateFrame();
  // Starts fetching the lines a draw reads, so that a caller that knows the
  // avatars it will draw can have them on their way together.
  void Prefetch() const {
    __builtin_prefetch(this);
    PrefetchHot();
  }
  // Draws with the feet at (x, y), view pixels; `frameStep` rounds picture
  // ids (1 shows every picture).
  void Draw(int32_t x, int32_t y, int32_t frameStep, uint32_t colour);
  // (dx, dy) relative to the feet: a visible pixel of a part (not the
  // shadow) lies there.
  bool IsPointIn(int32_t dx, int32_t dy);
  // The same with the parts' picture rectangles.
  bool HitTest(int32_t dx, int32_t dy);

  // Modes the role code sets.
  void SetPause(int32_t on) { pause_ = on; }
  void SetReverse(int32_t on) { reverse_ = on != 0; }
  void SetTranslucent(int32_t on) { translucent_ = on != 0; }
  bool GetTranslucent() const { return translucent_; }
  // The pose of a role being knocked back; the role code keeps it, nothing
  // in the drawing reads it.
  void SetKnockBack(int32_t on) { knockBack_ = on != 0; }
  bool GetKnockBack() const { return knockBack_; }
  // While set, drawing shows `SetFrame`'s frame and does not step it.
  void SetFrameFromOutside(int32_t on) { frameFromOutside_ = on != 0; }
  void SetFrame(int32_t frame) { frame_ = frame; }
  void SetColourFactors(const std::array<float, 4>& factors);
  void SetHairColour(uint32_t argb) { hairColour_ = argb; }
  uint32_t GetHairColour() const { return hairColour_; }
  void SetGlow(int32_t on) { glowOn_ = on != 0; }
  void SetMounted(int32_t on) { mounted_ = on; }
  void SetSpeedFactor(float factor) {
    speedFactor_ = factor;
    RefreshInterval();
  }
  float GetSpeedFactor() const { return speedFactor_; }
  void SetAnimate(int32_t on) { animate_ = on; }

  int32_t GetFrame() const { return frame_; }
  int32_t GetHold() const { return hold_; }
  int32_t GetPause() const { return pause_; }
  int32_t GetGlowLevel() const { return glowLevel_; }
  int32_t GetPictureSize() const { return pictureSize_; }
  CanvasRect GetBounds() const { return bounds_; }
  int32_t GetInterval(int32_t action) const;
  AvatarPartCL* GetPart(int32_t slot) const;
  // 1 when every picture of the slot's part for (action, direction) was
  // there at the last refresh.
  int32_t GetAvailability(int32_t slot, int32_t action, int32_t direction) const;
  uint32_t GetDrawCount() const { return drawCount_; }

private:
  static bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kSlots; }
  static size_t AvailabilityBit(int32_t slot, int32_t action, int32_t direction) {
    return (size_t(slot) * kActionNumbers + size_t(action)) * kDirections + size_t(direction);
  }
  // Frames of the current action by the animation clock's rule: the first
  // part that has some, else the action table's count of slot 0's fallback.
  int32_t ClockFrameCount() const;
  // Frames of the current action for drawing; notes the parts that draw
  // from fallback pictures and the picture size of the part that counted.
  int32_t DrawFrameCount(uint8_t& fallbackMask, int32_t& size) const;
  // The counts above, the slots that draw from fallback pictures and the
  // wing's stand frames, taken again when stale.
  void ResolveCounts() {
    if (!countsValid_ || countsVersion_ != AvatarLookVersion::Current())
      TakeCounts();
  }
  void TakeCounts();
  // The interval of the current action from the list and the speed factor.
  void RefreshInterval();
  // The frame the animation clock points at (start frame included).
  int32_t ClockTarget(int32_t count, int32_t interval) const;
  // Steps the frame toward the clock (at most once per logic frame).
  void StepFrame(int32_t count, bool fromDraw);
  void RefreshAvailability();
  void RecomputeBounds();
  // Something the counts depend on changed on this avatar.
  void Invalidate() { countsValid_ = false; }
  // The slots choose their pictures, and the order is found, again.
  void Unchoose() {
    chosenMask_ = 0;
    orderChosen_ = false;
  }
  // Starts fetching the avatar's other hot lines side by side with the
  // first: after a frame's replay little of a crowd is left in the caches.
  void PrefetchHot() const {
    __builtin_prefetch(&countsVersion_);
    __builtin_prefetch(&pictures_);
    __builtin_prefetch(&textures_);
    __builtin_prefetch(&frameFromOutside_); // and the part pointers after it
  }
  // Starts fetching the parts side by side before they choose pictures for
  // a new frame.
  void PrefetchParts() const {
    for (const RDSmartPtr<AvatarPartCL>& part : parts_)
      __builtin_prefetch(part.get());
  }
  // The order list of the frame shown.
  void ResolveOrder(int32_t shown);
  // The picture the slot's part shows for (action, frame); the part counts
  // the frame change as a draw of it would.
  void ChooseSlot(int32_t slot, int32_t action, int32_t frame, bool fallback);
  // Draws the slot's part showing (action, frame), then its glow pass.
  void DrawPart(int32_t slot, int32_t x, int32_t y, int32_t action, int32_t frame, int32_t step, uint32_t colour,
                bool fallback);
  // The fallback pictures stay while the part's own are missing; every 16th
  // draw the own first picture is looked for (and fetched when missing).
  void CheckOwnPictures(int32_t slot);

  // ---- read by every update and draw, kept together: a crowd draws
  // hundreds of avatars a frame.
  ICanvas* canvas_;
  int32_t action_ = 0;
  int32_t direction_ = 4;
  int32_t frame_ = -1;
  int32_t targetFrame_ = 0;
  uint32_t frameStamp_ = 0;
  uint32_t actionStart_ = 0;
  int32_t startFrame_ = 0;
  uint32_t lastTick_ = 0;
  uint32_t animClock_ = 0;
  uint32_t drawCount_ = 0;
  int32_t interval_ = kDefaultInterval; // of the current action, speed factor applied
  int32_t hold_ = 0;
  int32_t pause_ = 0;
  int32_t pictureSize_ = AvatarPartCL::kDefaultPictureSize;
  int32_t glowLevel_ = 0;
  uint32_t hairColour_ = 0xFF0000FFu;
  uint32_t wingTick_ = 0;
  int32_t wingStep_ = 0;
  // Resolved counts, valid while countsValid_ and the look version is
  // countsVersion_.
  uint32_t countsVersion_ = 0;
  int32_t clockFrames_ = 0;
  int32_t drawFrames_ = 0;
  int32_t countedSize_ = 0; // picture size of the part that counted (when sizeCounted_)
  int32_t wingStandFrames_ = 0;
  int32_t weaponId_ = 0; // the weapon's part id, for the draw order
  // Pictures (before rounding to the frame step), textures and order chosen for the
  // action and frame shown under look version chosenVersion_; the wing's for
  // its own action and frame. A slot's bit in chosenMask_ says its picture
  // is chosen, in drawsMask_ that it shows one.
  uint32_t chosenVersion_ = 0;
  int32_t chosenAction_ = -1;
  int32_t chosenFrame_ = -1;
  int32_t wingAction_ = -1;
  int32_t wingFrame_ = -1;
  std::array<uint32_t, kSlots> pictures_{};
  // The texture of each slot's picture as last drawn (rounded to the frame
  // step), fetched once per picture; a missing one is asked for at every
  // draw, as the canvas fetches what is asked for.
  std::array<uint32_t, kSlots> textureIds_{};
  std::array<RDSmartPtr<ITexture>, kSlots> textures_;
  AvatarOrder order_{};
  uint8_t presentMask_ = 0;  // slots with a part
  uint8_t fallbackMask_ = 0; // slots drawing fallback pictures
  uint8_t chosenMask_ = 0;
  uint8_t drawsMask_ = 0;
  uint8_t scaledMask_ = 0; // slots whose part has a scale other than 1
  bool countsValid_ = false;
  bool sizeCounted_ = false;
  bool orderChosen_ = false;
  bool clockStarted_ = false;
  bool glowOn_ = false;
  bool reverse_ = false;
  bool translucent_ = false;
  bool frameFromOutside_ = false;
  bool knockBack_ = false;
  bool canvasScaled_ = false; // during a draw: the canvas's scale may be other than 1

  // ---- read when the frame shown or something else changes.
  std::array<RDSmartPtr<AvatarPartCL>, kSlots> parts_;
  const AvatarDrawOrder* drawOrder_;
  float speedFactor_ = 1.0f;
  std::array<int32_t, kSlots> fallbackIds_{};
  std::array<std::array<float, 2>, kSlots> slotScales_{}; // the scale of each slot's part when chosen
  std::array<float, 4> colourFactors_{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t requestedAction_ = 0;
  int32_t animate_ = 1;
  int32_t mounted_ = 0;
  CanvasRect bounds_{10000, 10000, 0, 0};
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  int32_t speedKey_ = 0; // the settings key the intervals came from
  std::array<int32_t, kActionNumbers> intervals_;
  // One bit per slot, action and direction: it keeps the avatar small enough
  // for the small-object pool.
  std::bitset<kSlots * kActionNumbers * kDirections> availability_;
};
