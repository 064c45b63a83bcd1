#pragma once
// One animated picture set: the body, hair, wing, weapon, mount or shadow of
// an avatar, or the sprite of an object moving on the terrain. Its pictures
// are canvas images numbered part id x 100000 + a code of the part's frame
// table (action x 1000 + direction x 100 + frame, normally); the frame table
// and the frame counts come from the part frame index and are shared with
// every other part of the same id. A fallback id names a second picture set
// that stands in while the part's own pictures are missing.
//
// A weapon part also carries up to four glow effects (head, tail, convex and
// centre point) made from the weapon-glow row of part id + glow level; they
// live and die with the part and are never drawn here.
//
// Limits: actions 0 to 24, directions 0 to 7, at most 30 frames; anything
// outside draws nothing and hits nothing. A zero scale hits nothing. Drawing
// and hit tests ask the canvas each time; counts are array lookups. An
// avatar resolves its parts' pictures once per frame shown (ChoosePicture)
// and draws them itself with the textures it keeps (DrawScaled); every
// change of what a draw would choose moves AvatarLookVersion. Game thread
// only. Allocated with the ordinary allocator.
#include <array>
#include <cstdint>

#include "Core/Canvas/CanvasRect.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AvatarLookVersion.h"
#include "GameBaseLib/PartFrameIndex.h"

class ICanvas;

// One draw of a part.
struct AvatarPartDrawParam {
  int32_t x = 0; // top-left corner of the picture, view pixels
  int32_t y = 0;
  int32_t action = 0;
  int32_t direction = 0;
  int32_t frame = 0;
  int32_t step = 1; // picture ids are rounded down to a multiple of it
  uint32_t colour = 0xFFFFFFFFu;
  bool fallback = false; // draw the fallback id's pictures
};

class alignas(64) AvatarPartCL : public RDSmartPointBaseCL {
public:
  static constexpr int kAttachments = 4; // head, tail, convex, centre
  static constexpr int32_t kDefaultPictureSize = 512;

  // A part of `partId` (0: none yet) drawing on `canvas` (borrowed).
  AvatarPartCL(int32_t partId, ICanvas* canvas);
  ~AvatarPartCL() override;
  AvatarPartCL(const AvatarPartCL&) = delete;
  AvatarPartCL& operator=(const AvatarPartCL&) = delete;

  // Points the part at another id: colours and scale back to 1, fallback id
  // 0, the tables of the old id dropped (Load fetches the new ones) and the
  // glow effects made again for the new id. The same id changes nothing.
  void SetId(int32_t partId);
  int32_t GetId() const { return partId_; }
  // The fallback id takes effect at the next Load.
  void SetFallbackId(int32_t id) {
    if (id != fallbackId_)
      AvatarLookVersion::Changed();
    fallbackId_ = id;
  }
  int32_t GetFallbackId() const { return fallbackId_; }
  // Makes the glow effects of (id, level) when the row exists.
  void SetGlowLevel(int32_t level);
  int32_t GetGlowLevel() const { return glowLevel_; }
  // Back to a part without id: tables, effects, colours, scale and counters
  // reset.
  void Clear();

  // Fetches the missing tables (own, and the fallback's when there is a
  // fallback id) and answers the picture size: the own one when the stand
  // pose (action 0, direction 4) has frames, else the fallback's, else 512.
  int32_t Load();
  // The picture size as Load answers it, from the tables already held.
  int32_t PictureSize() const;
  // The own pictures turned up: the part is built again in the frame index
  // and its tables fetched anew.
  void Reload();

  // Frames of an action: the own count of direction 4, then of directions 0
  // to 7, the first that is positive; failing that the fallback's of
  // directions 4, 7, 6, 5, 3, 2, 1, 0. 0 for actions outside 0..24.
  int32_t FrameCount(int32_t action) const;
  // The same, and whether the own table had none (true even when no
  // fallback table gave a count).
  int32_t FrameCountEx(int32_t action, bool& viaFallback) const;

  // Draws the frame's picture with the part's scale about the picture's
  // centre, then flushes the sprite batch.
  void Draw(const AvatarPartDrawParam& param);
  // The first half of Draw: the picture id `param` shows (before rounding to
  // the frame step), counting the frame change as Draw does. False when the
  // draw shows nothing (no tables, frame not there, fallback without tables).
  bool ChoosePicture(const AvatarPartDrawParam& param, uint32_t& id);
  // The second half: picture `id` rounded down to `step`, at (x, y) scaled by
  // (sx, sy) about its centre, then the sprite batch flushed. Nothing when the
  // canvas has no such picture. `canvasScaled` says whether the canvas's own
  // scale may be other than 1 (then it is asked); false once a draw has set
  // it back to 1.
  static void DrawPicture(ICanvas& canvas, uint32_t id, int32_t step, int32_t x, int32_t y, uint32_t colour, float sx,
                          float sy, bool& canvasScaled);
  // The same with the picture's texture in hand.
  static void DrawScaled(ICanvas& canvas, const RDSmartPtr<ITexture>& texture, int32_t x, int32_t y, uint32_t colour,
                         float sx, float sy, bool& canvasScaled);
  // The point (picture coordinates) lies inside the picture's rectangle.
  bool HitTest(int32_t x, int32_t y, int32_t action, int32_t direction, int32_t frame);
  // The point lies on a visible pixel of the picture drawn at the part's
  // scale.
  bool IsPointIn(int32_t x, int32_t y, int32_t action, int32_t direction, int32_t frame);
  // The content box of the own pictures shrunk by the scale; all zero
  // without tables.
  CanvasRect GetRect() const;

  void SetScale(float sx, float sy) {
    if (sx != scaleX_ || sy != scaleY_)
      AvatarLookVersion::Changed();
    scaleX_ = sx;
    scaleY_ = sy;
  }
  float GetScaleX() const { return scaleX_; }
  float GetScaleY() const { return scaleY_; }
  void SetColourFactors(const std::array<float, 4>& factors) { colourFactors_ = factors; }
  const std::array<float, 4>& GetColourFactors() const { return colourFactors_; }

  const RDSmartPtr<RDSmartPointBaseCL>& GetAttachment(int index) const { return attachments_[size_t(index)]; }
  int32_t GetFrameChanges() const { return frameChanges_; }
  const RDSmartPtr<PartFrameInfo>& GetInfo() const { return info_; }
  const RDSmartPtr<PartFrameInfo>& GetFallbackInfo() const { return fallbackInfo_; }

private:
  // Stores id and level and, when the glow row of id + level exists, makes
  // the effects it names again.
  void SetGlow(int32_t partId, int32_t level);
  void DestroyAttachments();
  void ReleaseTables();

  // What a draw of the part's own pictures reads fills its first cache line
  // (an avatar's new frame reads it too).
  int32_t partId_ = 0;
  int32_t fallbackId_ = 0;
  float scaleX_ = 1.0f;
  ICanvas* canvas_ = nullptr;
  RDSmartPtr<PartFrameTable> table_;
  RDSmartPtr<PartFrameInfo> info_;
  int32_t lastAction_ = -1;
  int32_t lastFrame_ = -1;
  int32_t frameChanges_ = 0;
  float scaleY_ = 1.0f;
  RDSmartPtr<PartFrameTable> fallbackTable_;
  RDSmartPtr<PartFrameInfo> fallbackInfo_;
  std::array<float, 4> colourFactors_{1.0f, 1.0f, 1.0f, 1.0f};
  std::array<RDSmartPtr<RDSmartPointBaseCL>, kAttachments> attachments_;
  int32_t glowLevel_ = 0;
};
