/*
 * Turns a part id, action, direction and frame into a picture id, draws that picture and tests
 * points against it. Setting an id only drops the old frame tables; Load must then fetch the new
 * ones, and until it has, nothing is drawn or hit. A second pair of tables, for the fallback id,
 * supplies frame counts and pictures where the part's own are missing. Draw is ChoosePicture
 * followed by DrawPicture, static like DrawScaled, so a caller can keep a chosen id or texture and
 * draw it without the part. Changes that affect the choice move the look version.
 */
#include "GameBaseLib/AvatarPartCL.h"

#include <cmath>
#include <utility>

#include "Core/Canvas/ICanvas.h"
#include "GameBaseLib/AvatarServices.h"

namespace {

constexpr int kActions = PartFrameTable::kActions;
constexpr int kDirections = PartFrameTable::kDirections;

bool ValidAction(int32_t action) { return action >= 0 && action < kActions; }
bool ValidDirection(int32_t direction) { return direction >= 0 && direction < kDirections; }

// Each part owns a block of 100000 ids: base 12 with entry 345 is picture 1200345. Unsigned
// arithmetic lets huge ids wrap.
uint32_t PictureId(int32_t base, int32_t entry) { return uint32_t(base) * 100000u + uint32_t(entry); }

} // namespace

AvatarPartCL::AvatarPartCL(int32_t partId, ICanvas* canvas) : canvas_(canvas) {
  if (partId != 0)
    SetId(partId);
}

AvatarPartCL::~AvatarPartCL() { DestroyAttachments(); }

// Setting the same id again keeps scale, fallback and tables. For a new id SetGlow comes last
// because it is what stores the id, and it looks up the glow row for it with the level already
// set.
void AvatarPartCL::SetId(int32_t partId) {
  if (partId == partId_)
    return;
  AvatarLookVersion::Changed();
  colourFactors_.fill(1.0f);
  SetScale(1.0f, 1.0f);
  fallbackId_ = 0;
  // Tables of the old id would number the new id's pictures wrongly.
  ReleaseTables();
  SetGlow(partId, glowLevel_);
}

void AvatarPartCL::SetGlowLevel(int32_t level) { SetGlow(partId_, level); }

void AvatarPartCL::SetGlow(int32_t partId, int32_t level) {
  if (partId == partId_ && level == glowLevel_)
    return;
  partId_ = partId;
  glowLevel_ = level;
  IWeaponGlowSource* glows = GetAvatarServices().glows;
  if (!glows)
    return;
  // Glow rows are keyed by the sum of id and level: id 1000 at level 3 looks up row 1003.
  const WeaponGlowRecord* row = glows->FindGlow(int32_t(uint32_t(partId) + uint32_t(level)));
  if (!row)
    return;
  DestroyAttachments();
  // The names are references into the row, not copies. The position in this list is the
  // attachment's index, and a point count of 0 leaves that attachment empty.
  const struct {
    int32_t count;
    const std::string& name;
  } points[kAttachments] = {{row->headPointNum, row->headParticle},
                            {row->tailPointNum, row->tailParticle},
                            {row->convexPointNum, row->convexParticle},
                            {row->centerPointNum, row->centerParticle}};
  for (int i = 0; i < kAttachments; ++i)
    if (points[i].count != 0)
      attachments_[size_t(i)] = glows->CreateEffect(points[i].name);
}

void AvatarPartCL::DestroyAttachments() {
  for (RDSmartPtr<RDSmartPointBaseCL>& a : attachments_)
    a = nullptr;
}

void AvatarPartCL::ReleaseTables() {
  table_ = nullptr;
  info_ = nullptr;
  fallbackTable_ = nullptr;
  fallbackInfo_ = nullptr;
}

// The last frame and action become -1, which no valid action equals, so the next choice restarts
// the frame-change count.
void AvatarPartCL::Clear() {
  AvatarLookVersion::Changed();
  ReleaseTables();
  DestroyAttachments();
  colourFactors_.fill(1.0f);
  SetScale(1.0f, 1.0f);
  partId_ = 0;
  fallbackId_ = 0;
  glowLevel_ = 0;
  frameChanges_ = 0;
  lastFrame_ = -1;
  lastAction_ = -1;
}

int32_t AvatarPartCL::Load() {
  PartFrameIndex* index = PartFrameIndex::Instance();
  // Either pointer missing fetches both again, so a part whose tables were not there yet retries
  // at each call, moving the look version each time.
  if (!table_ || !info_) {
    AvatarLookVersion::Changed();
    table_ = index->GetFrameTable(canvas_, uint32_t(partId_));
    info_ = index->GetFrameInfo(uint32_t(partId_));
  }
  if ((!fallbackTable_ || !fallbackInfo_) && fallbackId_ != 0) {
    AvatarLookVersion::Changed();
    fallbackTable_ = index->GetFrameTable(canvas_, uint32_t(fallbackId_));
    fallbackInfo_ = index->GetFrameInfo(uint32_t(fallbackId_));
  }
  return PictureSize();
}

int32_t AvatarPartCL::PictureSize() const {
  // Frames for action 0 in direction 4 are taken as the sign that the part has pictures of its
  // own; otherwise the fallback's size applies.
  if (info_ && info_->count[0][4] > 0)
    return info_->size;
  if (fallbackInfo_)
    return fallbackInfo_->size;
  return kDefaultPictureSize;
}

void AvatarPartCL::Reload() {
  AvatarLookVersion::Changed();
  table_ = nullptr;
  info_ = nullptr;
  // RebuildPart takes the id times ten, unlike the other index calls. Ids outside the index skip
  // the rebuild but are still loaded; the fallback tables stay as they are.
  if (partId_ >= 0 && uint32_t(partId_) < PartFrameIndex::kPartCount)
    PartFrameIndex::Instance()->RebuildPart(canvas_, uint32_t(partId_) * 10u);
  Load();
}

int32_t AvatarPartCL::FrameCount(int32_t action) const {
  bool viaFallback = false;
  return FrameCountEx(action, viaFallback);
}

// Direction 4 speaks for the whole action; if it is empty, the first direction with frames does.
// Own counts of 6 in direction 2 alone answer 6. The flag is set once the own counts give nothing,
// even if the fallback then gives 0 too.
int32_t AvatarPartCL::FrameCountEx(int32_t action, bool& viaFallback) const {
  viaFallback = false;
  if (!ValidAction(action))
    return 0;
  if (info_) {
    const int32_t* counts = info_->count[action];
    if (counts[4] > 0)
      return counts[4];
    for (int d = 0; d < kDirections; ++d)
      if (counts[d] > 0)
        return counts[d];
  }
  viaFallback = true;
  if (fallbackInfo_) {
    static constexpr int kOrder[kDirections] = {4, 7, 6, 5, 3, 2, 1, 0};
    for (int d : kOrder)
      if (fallbackInfo_->count[action][d] > 0)
        return fallbackInfo_->count[action][d];
  }
  return 0;
}

void AvatarPartCL::Draw(const AvatarPartDrawParam& param) {
  uint32_t id = 0;
  // The canvas's scale is unknown here, so true makes DrawScaled ask for it.
  bool canvasScaled = true;
  if (ChoosePicture(param, id))
    DrawPicture(*canvas_, id, param.step, param.x, param.y, param.colour, scaleX_, scaleY_, canvasScaled);
}

bool AvatarPartCL::ChoosePicture(const AvatarPartDrawParam& param, uint32_t& id) {
  if (!table_ || !info_ || !canvas_ || !ValidAction(param.action) || !ValidDirection(param.direction))
    return false;
  // A new action sets the count to -1 so that its first frame, when the number differs, brings it
  // to 0 and the next to 1. This happens before the fallback and range checks, so a frame without
  // a picture counts as well.
  if (param.action != lastAction_)
    frameChanges_ = -1;
  if (param.frame != lastFrame_)
    ++frameChanges_;
  lastAction_ = param.action;
  lastFrame_ = param.frame;

  const PartFrameTable* table = table_.get();
  const PartFrameInfo* info = info_.get();
  int32_t base = partId_;
  if (param.fallback) {
    if (!fallbackTable_ || !fallbackInfo_)
      return false;
    table = fallbackTable_.get();
    info = fallbackInfo_.get();
    base = fallbackId_;
  }
  // The count comes from the same source as the codes, own or fallback, and bounds the index
  // below. On false the caller's id is left untouched.
  if (param.frame < 0 || param.frame >= info->count[param.action][param.direction])
    return false;
  id = PictureId(base, table->codes[param.action][param.direction][param.frame]);
  return true;
}

void AvatarPartCL::DrawPicture(ICanvas& canvas, uint32_t id, int32_t step, int32_t x, int32_t y, uint32_t colour,
                               float sx, float sy, bool& canvasScaled) {
  // Rounds down to a multiple of the step: with step 4, picture 1200347 becomes 1200344, so
  // neighbouring frames share one texture.
  if (step > 1)
    id -= id % uint32_t(step);
  if (const RDSmartPtr<ITexture> texture = canvas.GetTexture(id))
    DrawScaled(canvas, texture, x, y, colour, sx, sy, canvasScaled);
}

void AvatarPartCL::DrawScaled(ICanvas& canvas, const RDSmartPtr<ITexture>& texture, int32_t x, int32_t y,
                              uint32_t colour, float sx, float sy, bool& canvasScaled) {
  const bool scaled = sx != 1.0f || sy != 1.0f;
  // The canvas's scale is set for every draw; skipping the identity keeps
  // unscaled avatars free of transform records.
  const bool setScale = scaled || (canvasScaled && (canvas.GetScaleX() != 1.0f || canvas.GetScaleY() != 1.0f));
  if (setScale)
    canvas.SetScale(sx, sy);
  // At sx 0.5 a picture 100 wide moves right by 25.
  if (scaled) {
    // Scaling keeps the picture's centre where it was.
    x = int32_t(float(x) + (1.0f - sx) * float(texture->GetWidth()) / 2.0f);
    y = int32_t(float(y) + (1.0f - sy) * float(texture->GetHeight()) / 2.0f);
  }
  canvas.DrawTexture(x, y, texture, colour, 0);
  canvas.SpriteFlush();
  // The scale goes back to 1 only after the draw and flush. Clearing the flag spares later draws
  // that share it the question to the canvas.
  if (setScale) {
    canvas.SetScale(1.0f, 1.0f);
    canvasScaled = false;
  }
}

bool AvatarPartCL::HitTest(int32_t x, int32_t y, int32_t action, int32_t direction, int32_t frame) {
  if (!ValidAction(action) || !ValidDirection(direction) || frame < 0 || !table_ || !info_ || !canvas_)
    return false;
  // The part's own count decides here: a frame beyond it misses even if the fallback has more
  // frames.
  if (frame >= info_->count[action][direction])
    return false;
  const int32_t entry = table_->codes[action][direction][frame];
  RDSmartPtr<ITexture> texture = canvas_->GetTexture(PictureId(partId_, entry));
  if (!texture && fallbackId_ != 0)
    texture = canvas_->GetTexture(PictureId(fallbackId_, entry));
  // The texture's rectangle test.
  return texture && texture->IsPointIn(x, y);
}

bool AvatarPartCL::IsPointIn(int32_t x, int32_t y, int32_t action, int32_t direction, int32_t frame) {
  if (!ValidAction(action) || !ValidDirection(direction) || frame < 0 || !table_ || !info_ || !canvas_)
    return false;
  int32_t count = info_->count[action][direction];
  // Unlike HitTest, a direction without own frames is measured by the fallback's count.
  if (count == 0 && fallbackInfo_)
    count = fallbackInfo_->count[action][direction];
  if (frame >= count)
    return false;
  RDSmartPtr<ITexture> texture = canvas_->GetTexture(PictureId(partId_, table_->codes[action][direction][frame]));
  if (!texture && fallbackId_ != 0) {
    if (!fallbackTable_)
      return false;
    texture = canvas_->GetTexture(PictureId(fallbackId_, fallbackTable_->codes[action][direction][frame]));
  }
  if (!texture)
    return false;
  float px = float(x), py = float(y);
  // Scales within 0.001 of 1 in total skip the conversion. At scale 0.5 and width 100, x 25 maps
  // to 0 and x 50 stays 50, the inverse of the shift made in DrawScaled.
  if (std::fabs(1.0f - scaleX_) + std::fabs(1.0f - scaleY_) > 0.001f) {
    // Back into the unscaled picture.
    const float w = float(texture->GetWidth()), h = float(texture->GetHeight());
    const float sw = w * scaleX_, sh = h * scaleY_;
    if (sw == 0.0f || sh == 0.0f || !std::isfinite(sw) || !std::isfinite(sh))
      return false;
    px = w * (px - (1.0f - scaleX_) * w / 2.0f) / sw;
    py = h * (py - (1.0f - scaleY_) * h / 2.0f) / sh;
    // Written as a negated "less than" so that NaN fails too; converting a float beyond the int
    // range would be undefined.
    if (!(std::fabs(px) < 1e9f && std::fabs(py) < 1e9f))
      return false;
  }
  // The texture's pixel test.
  return texture->HitTest(int32_t(px), int32_t(py));
}

CanvasRect AvatarPartCL::GetRect() const {
  if (!info_)
    return {};
  const float t = float(info_->top), l = float(info_->left), b = float(info_->bottom), r = float(info_->right);
  // Half of the width lost to scaling comes off each side: left 0, right 100 at 0.5 become 25 and
  // 75. A scale above 1 makes the inset negative and the rectangle grows.
  const float e = (1.0f - scaleX_) * (r - l) * 0.5f;
  const float g = (1.0f - scaleY_) * (b - t) * 0.5f;
  return {int32_t(t + g), int32_t(l + e), int32_t(b - g), int32_t(r - e)};
}
