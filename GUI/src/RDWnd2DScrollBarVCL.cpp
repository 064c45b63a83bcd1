/*
 * Turns arrow clicks, thumb drags and calls from code into one integer position, and that position
 * into the thumb's place on the track. CreateButtons binds the buttons' events to the handlers
 * here. The handlers that move the position end, like MoveTo, in PlaceAndReport, while SetPos ends
 * in PlaceSilently. Both share PlaceThumb for the arithmetic, and OnThumbDrag runs the same
 * proportion backwards. Buttons are looked up from their handles on use, and a missing one
 * measures 0 along the track.
 */
#include "GUI/src/RDWnd2DScrollBarVCL.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/UIWndProperty.h"

namespace {
constexpr int64_t kLargestDrawTarget = 16384;
} // namespace

// Orientation and length are set in the initializer list because CreateButtons reads both to place
// the down arrow and the thumb.
RDWnd2DScrollBarVCL::RDWnd2DScrollBarVCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t upImage,
                                         uint32_t downImage, uint32_t thumbImage, uint32_t trackImage, int32_t x,
                                         int32_t y, int32_t length, uint32_t style, bool vertical)
    : RDWnd2DBaseCL(name, parent, style), trackLength_(length), vertical_(vertical), fullLength_(length) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DScrollBarVCL));
  SetPosM(x, y);
  CreateButtons(upImage, downImage, thumbImage, trackImage);
  RD_CATCH("RDWnd2DScrollBarVCL::RDWnd2DScrollBarVCL")
}

RDWnd2DButtonCL* RDWnd2DScrollBarVCL::Button(uint32_t handle) {
  // The cast gives null when the handle now belongs to a window of another kind, so callers need
  // one null check for both cases.
  return handle != 0 ? dynamic_cast<RDWnd2DButtonCL*>(FromHandle(handle)) : nullptr;
}

int32_t RDWnd2DScrollBarVCL::Along(RDWnd2DButtonCL* button) const {
  if (button == nullptr)
    return 0;
  const RDSize size = button->GetSizeM();
  return vertical_ ? size.height : size.width;
}

int32_t RDWnd2DScrollBarVCL::Across(RDWnd2DButtonCL* button) const {
  if (button == nullptr)
    return 0;
  const RDSize size = button->GetSizeM();
  return vertical_ ? size.width : size.height;
}

namespace {
// Truncated towards zero and kept inside the int range: a position left
// outside a narrowed range may put the thumb far away, never undefined.
int32_t TruncToInt(double value) {
  return int32_t(std::clamp(std::trunc(value), double(INT32_MIN), double(INT32_MAX)));
}
} // namespace

int32_t RDWnd2DScrollBarVCL::Clamp(int64_t value) const {
  // Raised to the minimum first, then lowered to the maximum.
  value = std::max<int64_t>(value, minimum_);
  // The maximum wins when the range is inverted: with minimum 10 and maximum 5, the value 7 is
  // raised to 10 and then lowered to 5.
  return int32_t(std::min<int64_t>(value, maximum_));
}

// ---- buttons ----------------------------------------------------------------

void RDWnd2DScrollBarVCL::CreateButtons(uint32_t upImage, uint32_t downImage, uint32_t thumbImage,
                                        uint32_t trackImage) {
  RD_TRY
  // Released buttons leave this bar's lists themselves; other pending
  // children stay.
  for (uint32_t* handle : {&upHandle_, &downHandle_, &thumbHandle_}) {
    // The handle is zeroed whether or not the button was still there, so a button that cannot be
    // made again below reads as absent instead of pointing at the old one.
    if (RDWnd2DButtonCL* button = Button(*handle))
      button->Release();
    *handle = 0;
  }
  upImage_ = upImage;
  downImage_ = downImage;
  thumbImage_ = thumbImage;
  if (ICanvas* canvas = RDGetUICanvas()) {
    constexpr int32_t kSize = RDWnd2DButtonCL::kImageSize;
    RDWnd2DButtonCL* up = nullptr;
    if (canvas->IsImageAvailable(upImage) != 0) {
      up = new RDWnd2DButtonCL(kUpButton, this, upImage, 0, 0, kSize, kSize, 0);
      up->RegistEventM(GuiEvent::kLButtonClick, [this](const EventDataD& e) { OnArrowClick(e); });
      upHandle_ = up->GetHandle();
    }
    // The down arrow sits at the far end, so its texture is measured before the button exists: a
    // length of 200 and an image 16 high put it at y 184. Without the texture there is no offset
    // to compute and no button is made.
    if (RDSmartPtr<ITexture> texture = downImage != 0 ? canvas->GetTexture(downImage) : RDSmartPtr<ITexture>()) {
      const int32_t x = vertical_ ? 0 : fullLength_ - texture->GetWidth();
      const int32_t y = vertical_ ? fullLength_ - texture->GetHeight() : 0;
      auto* down = new RDWnd2DButtonCL(kDownButton, this, downImage, x, y, kSize, kSize, 0);
      down->RegistEventM(GuiEvent::kLButtonClick, [this](const EventDataD& e) { OnArrowClick(e); });
      downHandle_ = down->GetHandle();
    }
    // The thumb starts where the up arrow ends, so it needs that button's size and is not made
    // without it.
    if (up != nullptr && canvas->IsImageAvailable(thumbImage) != 0) {
      const RDSize upSize = up->GetSizeM();
      auto* thumb = new RDWnd2DButtonCL(kThumbButton, this, thumbImage, vertical_ ? 0 : upSize.width,
                                        vertical_ ? upSize.height : 0, kSize, kSize, 0);
      // Three events make up a drag: the press stores the anchor, moves use it while dragging_ is
      // set, and the release ends it.
      thumb->RegistEventM(GuiEvent::kLButtonDown, [this](const EventDataD& e) { OnThumbPress(e); });
      thumb->RegistEventM(GuiEvent::kLButtonUp, [this](const EventDataD& e) { OnThumbRelease(e); });
      thumb->RegistEventM(GuiEvent::kMouseMove, [this](const EventDataD& e) { OnThumbDrag(e); });
      thumbHandle_ = thumb->GetHandle();
    }
  }
  trackImage_ = trackImage;
  RD_CATCH("RDWnd2DScrollBarVCL::CreateButtons")
}

void RDWnd2DScrollBarVCL::RemoveArrowButtons() {
  RD_TRY
  MoveTempChildLstToChildLst();
  DelChildM(kUpButton);
  DelChildM(kDownButton);
  // With both handles at 0 the arrows measure 0 in PlaceThumb and OnThumbDrag. On a track of 200
  // with buttons of 16, the thumb's travel grows from 152 to 184.
  upHandle_ = 0;
  downHandle_ = 0;
  trackLength_ = fullLength_;
  RD_CATCH("RDWnd2DScrollBarVCL::RemoveArrowButtons")
}

RDSize RDWnd2DScrollBarVCL::GetSizeM() {
  RD_TRY
  RDWnd2DButtonCL* up = GetUpButton();
  RDWnd2DButtonCL* across = up != nullptr ? up : GetThumbButton();
  if (across == nullptr)
    return {0, 0};
  return vertical_ ? RDSize{Across(across), trackLength_} : RDSize{trackLength_, Across(across)};
  RD_CATCH("RDWnd2DScrollBarVCL::GetSizeM")
}

void RDWnd2DScrollBarVCL::SetPropertyM(UIWndProperty* property) {
  RD_TRY
  const auto* p = dynamic_cast<const ScrollBar_UIWndProperty*>(property);
  if (p == nullptr || p->ImageUp == 0 || p->ImageDown == 0 || p->ImageThumb == 0 || p->ImageID == 0)
    return;
  const auto up = uint32_t(p->ImageUp), down = uint32_t(p->ImageDown), thumb = uint32_t(p->ImageThumb),
             track = uint32_t(p->ImageID);
  // An unchanged record must not reach CreateButtons, which would release a thumb in the middle of
  // a drag and put the new one back at the start of the track.
  if (up == upImage_ && down == downImage_ && thumb == thumbImage_ && track == trackImage_ && p->SizeX == fullLength_)
    return;
  // Stored before the rebuild, because CreateButtons measures the down arrow's place from it.
  fullLength_ = p->SizeX;
  CreateButtons(up, down, thumb, track);
  RD_CATCH("RDWnd2DScrollBarVCL::SetPropertyM")
}

// ---- range and position -------------------------------------------------------

void RDWnd2DScrollBarVCL::SetRange(int32_t minimum, int32_t maximum) {
  RD_TRY
  minimum_ = minimum;
  maximum_ = maximum;
  if (position_ < minimum_)
    position_ = minimum_;
  Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::SetRange")
}

void RDWnd2DScrollBarVCL::GetRange(int32_t* minimum, int32_t* maximum) const {
  if (minimum != nullptr)
    *minimum = minimum_;
  if (maximum != nullptr)
    *maximum = maximum_;
}

void RDWnd2DScrollBarVCL::SetStep(int32_t step) {
  RD_TRY
  step_ = step;
  Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::SetStep")
}

void RDWnd2DScrollBarVCL::SetLength(int32_t length) {
  RD_TRY
  trackLength_ = length;
  fullLength_ = length;
  // Only the coordinate along the bar changes: a length of 200 and a button of 16 give 184, and
  // the offset across the bar is kept.
  if (RDWnd2DButtonCL* down = GetDownButton()) {
    const RDPoint p = down->GetPosM();
    const RDSize size = down->GetSizeM();
    if (vertical_)
      down->SetPosM(p.x, length - size.height);
    else
      down->SetPosM(length - size.width, p.y);
  }
  Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::SetLength")
}

void RDWnd2DScrollBarVCL::MoveTo(int32_t value) {
  RD_TRY
  position_ = Clamp(value);
  // Taken before the report, since a handler of the event may delete the bar. Afterwards the
  // handle is looked up first, and no member is touched unless it still leads to this object.
  const uint32_t self = GetHandle();
  PlaceAndReport();
  if (FromHandle(self) == this)
    Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::MoveTo")
}

void RDWnd2DScrollBarVCL::SetPos(int32_t value) {
  RD_TRY
  lastReported_ = value;
  position_ = Clamp(value);
  // On a vertical bar with range 0 to 100, SetPos(150) leaves position 100 and last reported 150,
  // so a following MoveTo(100) raises the event. A horizontal bar with a thumb has noted 100 and
  // stays silent.
  PlaceSilently();
  Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::SetPos")
}

// ---- the thumb ------------------------------------------------------------------

void RDWnd2DScrollBarVCL::PlaceThumb() {
  // Needs a thumb: it is dereferenced below without a check, and both callers test for it first.
  RDWnd2DButtonCL* thumb = GetThumbButton();
  const int32_t u = Along(GetUpButton()), d = Along(GetDownButton()), t = Along(thumb);
  // What is left for the thumb to travel: a track of 200 with three buttons of 16 leaves 152. The
  // sum is done in 64 bits so that extreme lengths cannot overflow.
  const int64_t span = int64_t(trackLength_) - t - d - u;
  int32_t along = u;
  // An empty range would divide by zero, so the thumb rests against the up arrow. Otherwise
  // position 25 in 0 to 100 with a travel of 152 gives 0.25 * 152 + 16 = 54. The bounds become
  // doubles before they are subtracted, as their difference may not fit an int.
  if (maximum_ != minimum_) {
    const double fraction = (double(position_) - double(minimum_)) / (double(maximum_) - double(minimum_));
    along = TruncToInt(fraction * double(span) + double(u));
  }
  const RDPoint p = thumb->GetPosM();
  if (vertical_)
    thumb->SetPosM(p.x, along);
  else
    thumb->SetPosM(along, p.y);
}

void RDWnd2DScrollBarVCL::PlaceAndReport() {
  RDWnd2DButtonCL* thumb = GetThumbButton();
  if (thumb == nullptr)
    return;
  PlaceThumb();
  if (position_ == lastReported_)
    return;
  // Noted before the event goes out: a handler that moves the bar to the
  // same place again must not be told again (and again).
  lastReported_ = position_;
  const RDPoint p = thumb->GetPosM();
  // Must stay the last step, because the bar may no longer exist when the event returns. The
  // thumb's place was read back beforehand for the same event.
  RaiseEventM(GuiEvent::kScrollPos, EventDataD(this, position_, p.x, p.y));
}

void RDWnd2DScrollBarVCL::PlaceSilently() {
  if (GetThumbButton() == nullptr)
    return;
  PlaceThumb();
  if (!vertical_)
    lastReported_ = position_;
}

void RDWnd2DScrollBarVCL::OnArrowClick(const EventDataD& event) {
  RD_TRY
  if (event.sender == nullptr)
    return;
  const std::string name = event.sender->GetNameM();
  // Both arrows share this handler and are told apart by name. The step is applied in 64 bits and
  // then limited: 98 plus a step of 5 with maximum 100 gives 100. A further click there changes
  // nothing, so PlaceAndReport raises no event.
  if (name == kUpButton)
    position_ = int32_t(std::max<int64_t>(int64_t(position_) - step_, minimum_));
  else if (name == kDownButton)
    position_ = int32_t(std::min<int64_t>(int64_t(position_) + step_, maximum_));
  const uint32_t self = GetHandle();
  PlaceAndReport();
  if (FromHandle(self) == this)
    Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::OnArrowClick")
}

void RDWnd2DScrollBarVCL::OnThumbPress(const EventDataD& event) {
  RD_TRY
  anchorX_ = event.p2;
  anchorY_ = event.p3;
  dragging_ = true;
  Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::OnThumbPress")
}

void RDWnd2DScrollBarVCL::OnThumbRelease(const EventDataD&) {
  RD_TRY
  dragging_ = false;
  Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::OnThumbRelease")
}

void RDWnd2DScrollBarVCL::OnThumbDrag(const EventDataD& event) {
  RD_TRY
  RDWnd2DButtonCL* thumb = GetThumbButton();
  // Mouse moves also arrive when the thumb is merely hovered; without a press before them they are
  // ignored.
  if (!dragging_ || thumb == nullptr)
    return;
  const int32_t u = Along(GetUpButton()), d = Along(GetDownButton()), t = Along(thumb);
  const int64_t span = int64_t(trackLength_) - t - d - u;
  // A bar shorter than its buttons has no travel to divide by.
  if (span <= 0)
    return;
  const RDPoint p = thumb->GetPosM();
  const int64_t mouse = vertical_ ? event.p3 : event.p2;
  // The mouse is taken relative to the thumb, so adding the thumb's place and removing the anchor
  // gives the wanted new place, and removing u makes it a distance from the start of travel. Thumb
  // at 54, mouse 15, anchor 5 and up arrow 16 give 48.
  const int64_t offset = mouse + (vertical_ ? p.y : p.x) - (vertical_ ? anchorY_ : anchorX_) - u;
  // The inverse of PlaceThumb: 48 of 152 over the range 0 to 100 is 31.57, cut to 31. PlaceThumb
  // then puts the thumb at 63, so it moves in whole positions. A drag past either end is held by
  // Clamp.
  position_ =
      Clamp(TruncToInt((double(maximum_) - double(minimum_)) * double(offset) / double(span) + double(minimum_)));
  const uint32_t self = GetHandle();
  PlaceAndReport();
  if (FromHandle(self) == this)
    Invalidate();
  RD_CATCH("RDWnd2DScrollBarVCL::OnThumbDrag")
}

// ---- drawing ----------------------------------------------------------------------

bool RDWnd2DScrollBarVCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  RDSmartPtr<ITexture> texture = trackImage_ != 0 ? canvas->GetTexture(trackImage_) : RDSmartPtr<ITexture>();
  if (texture) {
    const int32_t tw = texture->GetWidth(), th = texture->GetHeight();
    const int64_t step = vertical_ ? th : tw;
    // Tiled in 64 bits (a length near the integers' end) and only over the
    // part of the track that can be seen: a long bar would otherwise take
    // millions of pieces a frame. A track image without length would never
    // reach the end.
    const int64_t first = Along(GetUpButton());
    int64_t start = first;
    int64_t end = fullLength_;
    if (step > 0) {
      int32_t ox = 0, oy = 0;
      canvas->GetOrigin(&ox, &oy);
      const int64_t origin = vertical_ ? oy : ox;
      int32_t sw = 0, sh = 0;
      canvas->GetScreenSize(&sw, &sh);
      // The larger of the logical and the screen size is used, so the visible part is not judged
      // too small when the two differ.
      int64_t extent = std::max(vertical_ ? canvas->GetLogicHeight() : canvas->GetLogicWidth(), vertical_ ? sh : sw);
      // A cached window's background image may be larger than the screen,
      // never larger than the largest texture.
      if (auto* dx = dynamic_cast<DXCanvas*>(canvas); dx != nullptr && dx->GetCommandBufferManager()->TargetMode())
        extent = kLargestDrawTarget;
      // The origin is where the bar's own zero lies on the target. With origin -100, an up arrow
      // of 16 and tiles of 32, drawing starts at 16 + 84 / 32 * 32 = 80, the tile that covers 100.
      const int64_t visibleFrom = -origin, visibleTo = extent - origin;
      if (visibleFrom > start)
        start += (visibleFrom - start) / step * step; // keeps the tiles' phase
      end = std::min(end, visibleTo);
    }
    for (; step > 0 && start < end;) {
      // Cut by the full length, not by the visible end, so a tile crossing the edge of the view is
      // drawn whole. With length 200, tiles of 32 from 16 leave a last piece of 24 at 176. As
      // start is below the full length here, the piece is at least 1.
      const int32_t piece = int32_t(std::min<int64_t>(step, int64_t(fullLength_) - start));
      // The rectangle is ordered top, left, bottom, right, so the piece's length is the bottom for
      // a vertical bar and the right for a horizontal one.
      const CanvasRect source = vertical_ ? CanvasRect{0, 0, piece, tw} : CanvasRect{0, 0, th, piece};
      canvas->DrawImageRect(vertical_ ? 0 : int32_t(start), vertical_ ? int32_t(start) : 0, &source, trackImage_);
      start += piece;
    }
  }
  canvas->SpriteFlush();
  return true;
  RD_CATCH("RDWnd2DScrollBarVCL::DrawM")
}
