/*
 * Gives a window its screen position, drawing, input handling, hints and layout loading. Positions
 * are relative to the parent, so screen points are found by climbing the parents. UpDatedataM
 * prepares the background image and finishes a closing fade; RenderM advances the fade and draws
 * from that image or directly. Mouse messages go from PostMessageM through MouseMessageM, which
 * may ask the children first, to DispatchMouse. Handlers can delete the window they run in, so the
 * input code keeps the handle and looks it up again before it touches members.
 */
#include "GUI/src/RDWnd2DBaseCL.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_set>

#include "Core/Base/FileCloser.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Font/RDCutString.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Shader/RenderTargetImage.h"
#include "GUI/src/EditTextSupport.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/GuiMainWindowLink.h"
#include "GUI/src/LayoutDocument.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/TooltipSupport.h"
#include "GUI/src/UIWndProperty.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MessageBox.h"

namespace {

// One pair of functions shared by all windows. Either may be null, so MouseInM and RenderHintM
// test theirs before the call.
TooltipSupport g_tooltips{&GUITip::MakeFor, &GUITip::Draw};

// The windows that hold a background image, so that all of them can let go
// of it before their canvas goes. Never destroyed: windows still go while the
// UI manager is deleted at exit.
std::unordered_set<RDWnd2DBaseCL*>& WindowsWithImages() {
  static auto* const windows = new std::unordered_set<RDWnd2DBaseCL*>();
  return *windows;
}

// Windows that keep images of their own on the canvas.
std::unordered_set<RDWnd2DBaseCL*>& CanvasImageHolders() {
  static auto* const windows = new std::unordered_set<RDWnd2DBaseCL*>();
  return *windows;
}

} // namespace

void SetTooltipSupport(const TooltipSupport& support) noexcept { g_tooltips = support; }
const TooltipSupport& GetTooltipSupport() noexcept { return g_tooltips; }

RDWnd2DBaseCL::RDWnd2DBaseCL(const std::string& name, RDWndBaseCL* parent, uint32_t style)
    : RDWndBaseCL(name, parent, style) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DBaseCL));
  SetFontIDM("system");
  RD_CATCH("RDWnd2DBaseCL::RDWnd2DBaseCL")
}

// Takes the window out of both sets. ReleaseAllBkBuffers calls through the pointers in them, so
// one left behind would point at a deleted window.
RDWnd2DBaseCL::~RDWnd2DBaseCL() {
  ReleaseBkImage();
  CanvasImageHolders().erase(this);
  tooltips_.clear();
}

// Keeps the rule that a window is in WindowsWithImages only while it owns a bkImage_; the image
// and the entry go together.
void RDWnd2DBaseCL::ReleaseBkImage() {
  if (!bkImage_)
    return;
  bkImage_.reset();
  WindowsWithImages().erase(this);
}

// Drops the background images first and then asks the registered holders to release theirs. A
// background image comes back at a later update, because UpDatedataM makes a missing one again.
void RDWnd2DBaseCL::ReleaseAllBkBuffers() {
  std::unordered_set<RDWnd2DBaseCL*> windows;
  // Swapping empties the shared set before the loop, so nothing done inside can disturb the
  // iteration. The same holds for the holders below, which are no longer registered afterwards and
  // have to call SetHoldsCanvasImages(true) again.
  windows.swap(WindowsWithImages());
  for (RDWnd2DBaseCL* wnd : windows)
    wnd->bkImage_.reset();
  std::unordered_set<RDWnd2DBaseCL*> holders;
  holders.swap(CanvasImageHolders());
  for (RDWnd2DBaseCL* wnd : holders)
    wnd->ReleaseCanvasImagesM();
}

// The register is a set, so switching the same state on or off twice does no harm.
void RDWnd2DBaseCL::SetHoldsCanvasImages(bool on) {
  if (on)
    CanvasImageHolders().insert(this);
  else
    CanvasImageHolders().erase(this);
}

// Null for a window without a parent and also for one whose parent is not 2D; GetPosInScreenM
// stops climbing there.
RDWnd2DBaseCL* RDWnd2DBaseCL::Parent2D() { return dynamic_cast<RDWnd2DBaseCL*>(GetParentM()); }

// ---- coordinates ------------------------------------------------------------

RDPoint RDWnd2DBaseCL::GetPosInScreenM(int32_t dx, int32_t dy) {
  RD_TRY
  // Summed in 64 bits and held to the integers: far-out windows and offsets
  // give far-out points, never wrapped ones.
  int64_t x = int64_t(dx) + x_, y = int64_t(dy) + y_;
  // The parent's view offset is added because children lie in its scrolled content. For a child at
  // x 10 in a parent at 100 with offset -30, dx 5 gives 5 + 10 + 100 - 30 = 85.
  if (RDWnd2DBaseCL* parent = Parent2D()) {
    const RDPoint origin = parent->GetPosInScreenM(0, 0);
    x += int64_t(origin.x) + parent->viewOffsetX_;
    y += int64_t(origin.y) + parent->viewOffsetY_;
  }
  return {SaturateToInt32(x), SaturateToInt32(y)};
  RD_CATCH("RDWnd2DBaseCL::GetPosInScreenM")
}

// The result is relative to the window's corner and leaves out its own view offset. Mouse code
// that needs a place in the scrolled content subtracts viewOffsetX_ and viewOffsetY_ itself.
RDPoint RDWnd2DBaseCL::ChangeScreenToClientM(int32_t x, int32_t y) {
  RD_TRY
  const RDPoint origin = GetPosInScreenM(0, 0);
  return {x - origin.x, y - origin.y};
  RD_CATCH("RDWnd2DBaseCL::ChangeScreenToClientM")
}

CanvasRect RDWnd2DBaseCL::GetWindowRectM() {
  RD_TRY
  const RDPoint p = GetPosInScreenM(0, 0);
  // The order is top, left, bottom, right. A window of 30 by 20 at x 100, y 50 gives {50, 100, 70,
  // 130}.
  return {p.y, p.x, p.y + height_, p.x + width_};
  RD_CATCH("RDWnd2DBaseCL::GetWindowRectM")
}

// Takes a point in content coordinates. With a view set, adding the offset turns it back into a
// place in the visible area: for a view 50 high and offset -200, y 220 becomes 20 and is inside, y
// 260 becomes 60 and is outside. The right and bottom edges do not belong to the window.
bool RDWnd2DBaseCL::PtInWindowM(int32_t x, int32_t y) {
  if (viewWidth_ != 0 && viewHeight_ != 0) {
    const int32_t vx = x + viewOffsetX_, vy = y + viewOffsetY_;
    return vx >= 0 && vx < viewWidth_ && vy >= 0 && vy < viewHeight_;
  }
  return x >= 0 && x < width_ && y >= 0 && y < height_;
}

void RDWnd2DBaseCL::SetPosM(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

bool RDWnd2DBaseCL::SetSizeM(int32_t width, int32_t height) {
  RD_TRY
  const bool changed = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  Invalidate();
  // The background image is made anew only for a real change of size; setting the same size again
  // still invalidates and still calls OnSizeChangeM.
  if (changed)
    bkResized_ = 1;
  return OnSizeChangeM(this);
  RD_CATCH("RDWnd2DBaseCL::SetSizeM")
}

// The first hit wins, so where children overlap the one earlier in the list is found, and
// children_ goes before pending_. Children that are not 2D are passed over.
RDWndBaseCL* RDWnd2DBaseCL::GetChildFromPointM(int32_t x, int32_t y) {
  for (const auto* list : {&children_, &pending_})
    for (RDWndBaseCL* c : *list)
      if (auto* child = dynamic_cast<RDWnd2DBaseCL*>(c);
          child != nullptr && child->PtInWindowM(x - child->x_, y - child->y_))
        return child;
  return nullptr;
}

void RDWnd2DBaseCL::SetViewOffset(int32_t x, int32_t y) {
  viewOffsetX_ = x;
  viewOffsetY_ = y;
}

void RDWnd2DBaseCL::SetViewSize(int32_t width, int32_t height) {
  // The background image takes the view's size: make it again.
  if (width != viewWidth_ || height != viewHeight_)
    bkResized_ = 1;
  viewWidth_ = width;
  viewHeight_ = height;
}

// Positions are taken as laid out for a screen of 1024 by 768 and carried over to the canvas's
// logic size. scaleSize matters only together with keepCentre.
void RDWnd2DBaseCL::AdjustPosToScreen(bool keepCentre, bool scaleSize) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  if (canvas == nullptr)
    return;
  const int32_t w = canvas->GetLogicWidth(), h = canvas->GetLogicHeight();
  if (!keepCentre) {
    // Only the corner is scaled: on a canvas 2048 wide, x 100 becomes 200 and the width stays as
    // it was.
    SetPosM(x_ * w / 1024, y_ * h / 768);
    return;
  }
  const RDSize before = GetSizeM();
  if (scaleSize)
    SetSizeM(before.width * w / 1024, before.height * h / 768);
  const RDSize after = GetSizeM();
  // Scales the distance of the window's centre from the screen's centre and then goes back to the
  // corner by half the new size. On a canvas 2048 wide, a window at x 462 with width 100 is
  // centred and goes to 0 + 1024 - 50 = 974; scaled to width 200 it goes to 924.
  SetPosM(w * (x_ + before.width / 2 - 512) / 1024 + w / 2 - after.width / 2,
          (y_ + before.height / 2 - 384) * h / 768 + h / 2 - after.height / 2);
  RD_CATCH("RDWnd2DBaseCL::AdjustPosToScreen")
}

// Fits the window around its visible 2D children, measured from its own corner at 0, 0. Without
// any, the size becomes 0 by 0. The fields are written directly, so OnSizeChangeM is not called as
// it is in SetSizeM.
void RDWnd2DBaseCL::CalSize() {
  int32_t right = 0, bottom = 0;
  for (const auto* list : {&children_, &pending_})
    for (RDWndBaseCL* c : *list)
      if (auto* child = dynamic_cast<RDWnd2DBaseCL*>(c); child != nullptr && child->IsVisibleM()) {
        right = std::max(right, child->x_ + child->width_);
        bottom = std::max(bottom, child->y_ + child->height_);
      }
  width_ = right;
  height_ = bottom;
}

// ---- fonts ----------------------------------------------------------------

void RDWnd2DBaseCL::SetTextColor(uint32_t colour) {
  RD_TRY
  SetTextColorM(colour);
  Invalidate();
  RD_CATCH("RDWnd2DBaseCL::SetTextColor")
}

// Naming a font also turns on kStyleOwnFont, without which SetSelfFontM and ResumeSelfFontM do
// nothing. The constructor comes through here, so a window starts out with the style set.
void RDWnd2DBaseCL::SetFontIDM(const std::string& name) {
  RD_TRY
  fontId_ = name;
  AddStyleM(kStyleOwnFont);
  RD_CATCH("RDWnd2DBaseCL::SetFontIDM")
}

IRDFont* RDWnd2DBaseCL::GetFontM() {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  return canvas != nullptr ? canvas->FindFont(fontId_.c_str()) : nullptr;
  RD_CATCH("RDWnd2DBaseCL::GetFontM")
}

void RDWnd2DBaseCL::SetSelfFontM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr || !HasStyleM(kStyleOwnFont))
    return;
  // Remembers one name only. A second call before ResumeSelfFontM would overwrite it and lose the
  // font to go back to.
  savedFont_ = canvas->GetFontName();
  // An empty id takes on whatever font is selected at this moment and keeps it from then on.
  if (fontId_.empty())
    fontId_ = savedFont_;
  if (fontId_ != savedFont_)
    canvas->SelectFont(fontId_.c_str());
  RD_CATCH("RDWnd2DBaseCL::SetSelfFontM")
}

void RDWnd2DBaseCL::ResumeSelfFontM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr || !HasStyleM(kStyleOwnFont))
    return;
  // The same test as in SetSelfFontM, so the canvas is switched back just when it was switched.
  // For that, fontId_ must not change between the two calls.
  if (fontId_ != savedFont_)
    canvas->SelectFont(savedFont_.c_str());
  RD_CATCH("RDWnd2DBaseCL::ResumeSelfFontM")
}

// ---- hints and tooltips -----------------------------------------------------

void RDWnd2DBaseCL::SetHint(const std::string& text) {
  RD_TRY
  hintLines_.clear();
  AddHint(text);
  RD_CATCH("RDWnd2DBaseCL::SetHint")
}

void RDWnd2DBaseCL::AddHint(const std::string& text) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  // Wrapping measures with the canvas's font, so without a canvas the text is not added and not
  // kept for later.
  if (canvas == nullptr)
    return;
  // RDWrapText gives a character too wide for the box a line of its own,
  // where cutting alone would find no head and never finish.
  for (std::string& line : RDWrapText(canvas->FindFont("system"), text.c_str(), kHintWidth))
    hintLines_.push_back(std::move(line));
  RD_CATCH("RDWnd2DBaseCL::AddHint")
}

void RDWnd2DBaseCL::RenderHintM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return;
  // Tooltips take the place of the plain hint: while there is one, the hint lines are not drawn.
  if (!tooltips_.empty()) {
    // The loop runs over a copy of the vector, so a draw function may change tooltips_, and the
    // copied pointers keep the tips alive until the loop is done.
    if (g_tooltips.draw != nullptr)
      for (const std::shared_ptr<GUITip>& tip : std::vector<std::shared_ptr<GUITip>>(tooltips_))
        if (tip)
          g_tooltips.draw(*tip, canvas);
    return;
  }
  if (hintLines_.empty())
    return;
  const RDPoint screen = GetPosInScreenM(0, 0);
  const int32_t sx = screen.x, sy = screen.y + height_ / 2;
  const int32_t logicWidth = canvas->GetLogicWidth(), logicHeight = canvas->GetLogicHeight();
  // Several lines use the full wrap width and a fixed line height; a single line shrinks the box
  // to its measured text.
  int32_t boxWidth = kHintWidth, lineHeight = 14;
  if (IRDFont* font = canvas->FindFont("system"); font != nullptr && hintLines_.size() == 1) {
    boxWidth = font->GetTextWidth(hintLines_[0].c_str()) + 4;
    lineHeight = font->GetHeight() + 2;
  }
  // The box goes to the right of the window if it fits there, else to the left. With a canvas 1024
  // wide, a window at 900 with width 50 and a box of 100, 1050 is too far, so x is 800.
  const int32_t x = boxWidth + sx + width_ < logicWidth ? sx + width_ : sx - boxWidth;
  const int32_t boxHeight = lineHeight * static_cast<int32_t>(hintLines_.size()) + 3;
  int32_t y = sy;
  // The box is centred on the window's middle. If that would cross the top it hangs down from the
  // middle, and if it would cross the bottom it ends there: with height 768, middle 760 and a box
  // of 31, 775 is too low and y is 729.
  if (sy - boxHeight / 2 >= 0)
    y = logicHeight < boxHeight / 2 + sy ? sy - boxHeight : sy - boxHeight / 2;
  if (RDSmartPtr<ITexture> tile = canvas->GetTexture(kHintFrameImage)) {
    const int32_t tw = tile->GetWidth(), th = tile->GetHeight();
    // Guards the divisions below; with an empty tile the text is drawn without a frame.
    if (tw > 0 && th > 0) {
      // Corner, edge and middle tiles, by row and column.
      static constexpr uint32_t kTiles[3][3] = {{4, 0, 6}, {2, 8, 3}, {5, 1, 7}};
      // The frame is made of whole tiles and may reach past the box: a width of 100 with tiles of
      // 32 gives 4 columns, 128 in all. At least two columns are needed to have both a left and a
      // right edge.
      const int32_t columns = std::max(boxWidth / tw + 1, 2), rows = boxHeight / th + 1;
      for (int32_t i = 0; i < rows; ++i) {
        const int row = i == 0 ? 0 : (i == rows - 1 ? 2 : 1);
        for (int32_t j = 0; j < columns; ++j) {
          const int column = j == 0 ? 0 : (j == columns - 1 ? 2 : 1);
          canvas->DrawImage(x + tw * j, y + th * i, kHintFrameImage + kTiles[row][column], 0);
        }
      }
      canvas->SpriteFlush();
    }
  }
  for (size_t i = 0; i < hintLines_.size(); ++i)
    canvas->DrawText(x + 3, y + static_cast<int32_t>(i) * lineHeight + 3, hintLines_[i].c_str(), hintColour_);
  RD_CATCH("RDWnd2DBaseCL::RenderHintM")
}

bool RDWnd2DBaseCL::MouseInM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  if (tipEnabled_ && tooltips_.empty() && g_tooltips.make != nullptr) {
    // Building raises 1100, whose handlers may delete this window.
    const uint32_t self = GetHandle();
    std::shared_ptr<GUITip> tip = g_tooltips.make(*this, RDGetUICanvas());
    // The tip is stored only if the handle still leads to this window; otherwise tooltips_ is gone
    // too and the tip is simply dropped.
    if (tip && FromHandle(self) == this)
      tooltips_.push_back(std::move(tip));
  }
  return false;
  RD_CATCH("RDWnd2DBaseCL::MouseInM")
}

// With tipAutoRemove_ off the tip stays, and MouseInM then builds no second one because the list
// is not empty.
bool RDWnd2DBaseCL::MouseOutM(uintptr_t wparam, RDPoint* point) {
  if (tipEnabled_ && tipAutoRemove_)
    tooltips_.clear();
  return false;
}

// A tip comes from a function name or from a text, never both: this setter and SetTipInfo each
// clear the other's field. An empty string switches the tip off.
void RDWnd2DBaseCL::SetTipFunction(const std::string& name) {
  tipEnabled_ = !name.empty();
  tipFunction_ = name;
  tipInfo_.clear();
}

void RDWnd2DBaseCL::SetTipInfo(const std::string& text) {
  tipEnabled_ = !text.empty();
  tipFunction_.clear();
  tipInfo_ = text;
}

void RDWnd2DBaseCL::DrawDebugInfoM(ICanvas* canvas, uint32_t colour) {
  RD_TRY
  if (canvas == nullptr)
    return;
  char label[255];
  FormatBounded(label, sizeof label, "%s-%d,%d", name_.c_str(), x_, y_);
  const RDPoint p = GetPosInScreenM(0, 0);
  const int32_t labelWidth = canvas->GetTextWidth(label);
  canvas->FillRect(p.x, p.y, p.x + labelWidth + 2, p.y + 14, colour);
  const CanvasRect box{0, 0, 14, labelWidth + 2};
  canvas->DrawTextRect(p.x + 1, p.y + 1, &box, label, 0xFFFFFF32u, 0);
  // DrawRect takes top, left, bottom, right, while FillRect above takes left, top, right, bottom.
  canvas->DrawRect(p.y, p.x, p.y + height_, p.x + width_, colour);
  RD_CATCH("RDWnd2DBaseCL::DrawDebugInfoM")
}

// ---- drawing, the background image and the fade -------------------------------

RDSize RDWnd2DBaseCL::BkImageSize() const {
  // The view's size counts only when both sides are set; with one of them 0 the window's own size
  // is used.
  if (viewWidth_ != 0 && viewHeight_ != 0)
    return {viewWidth_, viewHeight_};
  return {width_, height_};
}

// Makes the image only for windows that are cached or have the show effect, and only when the UI
// canvas is a DXCanvas and the size is not empty.
void RDWnd2DBaseCL::CreateBkBuffer() {
  RD_TRY
  if (!HasStyleM(kStyleCached) && showEffect_ == 0)
    return;
  const RDSize size = BkImageSize();
  auto* canvas = dynamic_cast<DXCanvas*>(RDGetUICanvas());
  if (canvas != nullptr && size.width > 0 && size.height > 0) {
    // Takes the window out of WindowsWithImages together with the old image, before the new one is
    // made and entered again.
    ReleaseBkImage();
    // Made with flush-on-end: each drawing into it is handed over as a
    // target buffer of its own.
    bkImage_ = std::make_unique<RenderTargetImage>(1);
    bkImage_->Create(canvas, size.width, size.height, 1);
    WindowsWithImages().insert(this);
  }
  Invalidate();
  RD_CATCH("RDWnd2DBaseCL::CreateBkBuffer")
}

void RDWnd2DBaseCL::DrawIntoBkImage(DXCanvas* canvas) {
  if (!bkImage_ || !bkImage_->BeginRender(nullptr, 0))
    return;
  SetSelfFontM(canvas);
  int32_t ox = 0, oy = 0;
  canvas->GetOrigin(&ox, &oy);
  // Inside the image the window's corner is 0, 0, so the origin is the view offset alone and not
  // the place on the screen. The old origin is put back afterwards.
  canvas->SetOrigin(viewOffsetX_, viewOffsetY_);
  // Named with the base class on purpose: this class's RenderM would step the fade and try to draw
  // the image into itself.
  RDWndBaseCL::RenderM(canvas);
  canvas->SetOrigin(ox, oy);
  ResumeSelfFontM(canvas);
  // Sprites still waiting have to be drawn before EndRender, or they would miss the image.
  canvas->SpriteFlush();
  bkImage_->EndRender();
}

void RDWnd2DBaseCL::UpDatedataM() {
  RD_TRY
  // Quiet: no fade and no background image, nothing below to update.
  if (IsFrameQuiet())
    return;
  if (closing_ != 0 && effectDone_ != 0) {
    closing_ = 0;
    effectDone_ = 0;
    // Calls the base directly. This class's CloseM would see the effect switched on and closing_
    // cleared, and would start the fade over again.
    RDWndBaseCL::CloseM();
    return;
  }
  // Without children, pending children or timers the base update runs no
  // handler, so this window cannot have gone: no handle look-up is needed.
  const bool runsHandlers = !children_.empty() || !pending_.empty() || !timers_.empty();
  // Read before the update, since members may not be touched once a handler has deleted the
  // window.
  const uint32_t self = GetHandle();
  RDWndBaseCL::UpDatedataM();
  if (runsHandlers && FromHandle(self) != this)
    return;
  if (closing_ != 0)
    KeepFrameWork(); // the fade ends at an update
  if (!HasStyleM(kStyleCached) && showEffect_ == 0)
    return;
  KeepFrameWork(); // the background image is made or redrawn at an update
  auto* canvas = dynamic_cast<DXCanvas*>(RDGetUICanvas());
  if (canvas == nullptr)
    return;
  // Covers a missing image, a changed size and an image that no longer counts as created.
  if (!bkImage_ || bkResized_ != 0 || !bkImage_->IsCreated()) {
    bkResized_ = 0;
    DXCanvas::TargetScope target(*canvas);
    CreateBkBuffer();
    DrawIntoBkImage(canvas);
  }
  // A cached window is redrawn only when bkDirty_ is set. One with the show effect is redrawn at
  // each update that gets here, because Invalidate sets bkDirty_ for cached windows only.
  if ((bkImage_ && bkImage_->GetTexture() && bkDirty_ != 0) || showEffect_ != 0) {
    DXCanvas::TargetScope target(*canvas);
    DrawIntoBkImage(canvas);
    bkDirty_ = 0;
  }
  RD_CATCH("RDWnd2DBaseCL::UpDatedataM")
}

void RDWnd2DBaseCL::RenderM(ICanvas* canvas) {
  RD_TRY
  // A closed window waits dead for its parent's next update, not drawn.
  if (canvas == nullptr || !renderEnable_ || !visible_ || !alive_)
    return;
  if (showEffect_ != 0) {
    if (opening_ != 0) {
      // The fade moves by draws, not by time. opening_ stays set after the end, so each later draw
      // goes past 1 again, is held to 1 and leaves effectDone_ at 1.
      effectAlpha_ += kFadeStep;
      effectDone_ = effectAlpha_ > 1.0f ? 1 : 0;
      if (effectDone_ != 0)
        effectAlpha_ = 1.0f;
    }
    if (closing_ != 0) {
      effectAlpha_ -= kFadeStep;
      effectDone_ = effectAlpha_ <= 0.0f ? 1 : 0;
      if (effectDone_ != 0)
        effectAlpha_ = 0.0f;
    }
  }
  // The origin goes back by what it moved: a window that lays itself out
  // while it draws (a check box whose font just came) moves for the next
  // frame, not everything drawn after it in this one.
  const int32_t movedX = x_, movedY = y_;
  canvas->MoveOrigin(movedX, movedY);
  RDSmartPtr<ITexture> image = bkImage_ ? bkImage_->GetTexture() : RDSmartPtr<ITexture>();
  if (HasStyleM(kStyleCached) && image) {
    SetSelfFontM(canvas);
    int32_t ox = 0, oy = 0;
    canvas->GetOrigin(&ox, &oy);
    const CanvasRect source{0, 0, height_, width_};
    image->DrawPart(ox, oy, &source, 0xFFFFFFFFu, 0);
    canvas->SpriteFlush();
    ResumeSelfFontM(canvas);
  } else if (showEffect_ != 0 && effectDone_ == 0 && image) {
    // With the centre at half the size and the image placed at the window's middle, it grows and
    // shrinks around that point instead of the corner.
    canvas->SetSpriteCenter(static_cast<float>(width_ / 2), static_cast<float>(height_ / 2), 0.0f);
    canvas->SetScale(effectAlpha_, effectAlpha_);
    canvas->SetScaleEnabled(1);
    int32_t ox = 0, oy = 0;
    canvas->GetOrigin(&ox, &oy);
    // The opacity goes into the top byte of the colour: 0.5 gives 127, so the image is drawn with
    // 0x7FFFFFFF.
    const uint32_t alpha = static_cast<uint32_t>(effectAlpha_ * 255.0f) & 0xFF;
    bkImage_->Draw(ox + width_ / 2, oy + height_ / 2, 0x00FFFFFFu | (alpha << 24));
    canvas->SpriteFlush();
    // Scale and centre belong to the canvas, so leaving them set would distort whatever is drawn
    // next. The flush before this line draws the image while they still hold.
    canvas->SetScaleEnabled(0);
    canvas->SetScale(1.0f, 1.0f);
    canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
    canvas->SpriteFlush();
  } else if (!(closing_ != 0 && effectDone_ != 0)) {
    // Draws directly when there is no image yet or the opening fade is over. A closing window
    // whose fade has run out is left out, as it would show at full strength until UpDatedataM
    // closes it.
    RDWndBaseCL::RenderM(canvas);
  }
  canvas->MoveOrigin(-movedX, -movedY);
  RD_CATCH("RDWnd2DBaseCL::RenderM")
}

void RDWnd2DBaseCL::Invalidate() {
  RD_TRY
  if (HasStyleM(kStyleCached))
    bkDirty_ = 1;
  // Goes up through the parents, because the image of a cached ancestor contains this window's
  // picture and has to be redrawn too.
  if (RDWndBaseCL* parent = GetParentM())
    parent->Invalidate();
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->SetInvalidate(true);
  RD_CATCH("RDWnd2DBaseCL::Invalidate")
}

// A window that is closed or already fading out ignores further calls, so the fade cannot be
// started twice.
void RDWnd2DBaseCL::CloseM() {
  if (!alive_ || closing_ != 0)
    return;
  if (showEffect_ == 0) {
    RDWndBaseCL::CloseM();
    return;
  }
  // Alive until the fade has run out (UpDatedataM).
  closing_ = 1;
  effectDone_ = 0;
  opening_ = 0;
  // The end of the fade is acted on in UpDatedataM, which returns early for a quiet window, so
  // work has to be marked here.
  MarkFrameWork();
}

void RDWnd2DBaseCL::RestartShowEffectM() {
  closing_ = 0;
  effectDone_ = 0;
  opening_ = 1;
  MarkFrameWork();
}

bool RDWnd2DBaseCL::OnLostDeviceM() {
  Invalidate();
  return true;
}

bool RDWnd2DBaseCL::OnResetDeviceM() {
  Invalidate();
  return true;
}

// ---- messages ---------------------------------------------------------------

bool RDWnd2DBaseCL::PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  switch (msg) {
  case Wnd::kMsgKeyDown:
  case Wnd::kMsgKeyUp: {
    const bool down = msg == Wnd::kMsgKeyDown;
    const uint32_t self = GetHandle();
    // The event goes out first, then the window's own key method runs, and the children are
    // offered the key only if that method did not use it. The handle is checked after both.
    RaiseEventM(down ? GuiEvent::kKeyDown : GuiEvent::kKeyUp, EventDataD(this, static_cast<int32_t>(wparam), 0, 0));
    if (FromHandle(self) != this)
      return true;
    const bool used = down ? OnKeyDownM(wparam, lparam) : OnKeyUpM(wparam, lparam);
    if (!used && FromHandle(self) == this)
      OfferKeyToChildren(hwnd, msg, wparam, lparam);
    return true;
  }
  case Wnd::kMsgChar: return true; // text controls take characters in their own override
  case Wnd::kMsgMouseMove:
  case Wnd::kMsgLButtonDown:
  case Wnd::kMsgLButtonUp:
  case Wnd::kMsgLButtonDblClk:
  case Wnd::kMsgRButtonDown:
  case Wnd::kMsgRButtonUp:
  case Wnd::kMsgRButtonDblClk: return MouseMessageM(hwnd, msg, wparam, lparam);
  case Wnd::kMsgMouseWheel: {
    // The wheel's point is in screen pixels. Read as signed words: a
    // screen left of or above the main display has negative coordinates.
    int32_t px = Wnd::SignedLowWord(lparam), py = Wnd::SignedHighWord(lparam);
    GuiScreenToClient(hwnd, px, py);
    const RDPoint client = ChangeScreenToClientM(px, py);
    // Subtracting the view offset gives the place in the scrolled content, which is what
    // PtInWindowM expects.
    RDPoint point{client.x - viewOffsetX_, client.y - viewOffsetY_};
    if (!PtInWindowM(point.x, point.y))
      return true;
    // Kept for the event, because MouseWheelM receives point by address and may change it.
    const int32_t cx = point.x, cy = point.y;
    const uint32_t self = GetHandle();
    const bool result = MouseWheelM(wparam, &point);
    if (FromHandle(self) == this)
      RaiseEventM(GuiEvent::kMouseWheel, EventDataD(this, static_cast<int32_t>(wparam), cx, cy));
    // A mouse move at the same spot follows, so that in and out handling runs for whatever lies
    // under the mouse after scrolling. The low word of the wheel's wparam holds the key flags that
    // a move carries.
    GuiPostMessage(hwnd, Wnd::kMsgMouseMove, Wnd::LowWord(wparam), Wnd::MakePointParam(px, py));
    return result;
  }
  default: return PostMessageToChildM(hwnd, msg, wparam, lparam);
  }
  RD_CATCH("RDWnd2DBaseCL::PostMessageM")
}

// Stops at the first child that answers true. The list is walked by index with its size read anew,
// since a child's handler may change children_ or delete this window.
void RDWnd2DBaseCL::OfferKeyToChildren(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  const uint32_t self = GetHandle();
  for (size_t i = 0; i < children_.size(); ++i) {
    RDWndBaseCL* child = children_[i];
    if (child == nullptr)
      continue;
    const bool answer = child->PostMessageM(hwnd, msg, wparam, lparam);
    if (answer || FromHandle(self) != this)
      return;
  }
}

// The answer true means that the message is still free for other windows, false that it is used up
// or this window has gone.
bool RDWnd2DBaseCL::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (mouseEnable_ == 0)
    return true;
  const int32_t sx = Wnd::SignedLowWord(lparam), sy = Wnd::SignedHighWord(lparam);
  const RDPoint client = ChangeScreenToClientM(sx, sy);
  // With a view offset of -200, a point 20 below the window's top is at 220 in its content.
  const int32_t cx = client.x - viewOffsetX_, cy = client.y - viewOffsetY_;
  mouseIn_ = PtInWindowM(cx, cy) ? 1 : 0;
  RDUIManagerCL* manager = RDGetUIManager();
  // The window a button went down on keeps the mouse until it comes up.
  const bool focus = manager != nullptr && manager->GetFocusWndM() == this;
  // A window holding the mouse skips its children. Otherwise they are asked first, even with the
  // mouse outside, unless the window is cached: its children are drawn into its image and do not
  // show beyond it.
  if (!focus && (mouseIn_ != 0 || !HasStyleM(kStyleCached))) {
    const uint32_t self = GetHandle();
    if (!PostMessageToChildM(hwnd, msg, wparam, lparam))
      return false;
    if (FromHandle(self) != this)
      return false;
  }
  if (mouseIn_ == 0 && !focus)
    return true;
  return DispatchMouse(hwnd, msg, wparam, sx, sy, cx, cy);
  RD_CATCH("RDWnd2DBaseCL::MouseMessageM")
}

// Takes the point twice: sx and sy on the screen, cx and cy in the window's content. Each handler
// may delete the window, so gone() is asked before members are used again.
bool RDWnd2DBaseCL::DispatchMouse(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, int32_t sx, int32_t sy,
                                  int32_t cx, int32_t cy) {
  const uint32_t self = GetHandle();
  auto gone = [this, self] { return FromHandle(self) != this; };
  RDUIManagerCL* manager = RDGetUIManager();
  RDWnd2DBaseCL* desktop = manager != nullptr ? manager->GetDeskTopM() : nullptr;
  const auto flags = static_cast<int32_t>(wparam);
  if (manager != nullptr) {
    // Mouse in and out. The desktop stands for "no window" here: it is
    // never told that the mouse came in from nowhere.
    RDWndBaseCL* previous = manager->GetCurMouseInWndM();
    if (previous != this && !(previous == nullptr && this == desktop)) {
      const uint32_t previousHandle = previous != nullptr ? previous->GetHandle() : 0;
      RDPoint point{cx, cy};
      // Moving from a panel onto a button inside it sends the button "in" but the panel no "out";
      // moving back sends the button "out" but the panel no second "in". A parent thus counts as
      // entered while the mouse is over its children.
      if (!IsHaveChildM(previous)) {
        // Making a tooltip raises 1100, whose handlers may delete this window.
        MouseInM(wparam, &point);
        if (gone())
          return false;
        RaiseEventM(GuiEvent::kMouseIn, EventDataD(this, flags, cx, cy));
        if (gone())
          return false;
      }
      // The previous window may have gone in the handlers above.
      if (previous != nullptr && FromHandle(previousHandle) == previous && !IsHaveFatherM(previous)) {
        previous->MouseOutM(wparam, &point);
        if (gone())
          return false;
        if (FromHandle(previousHandle) == previous)
          previous->RaiseEventM(GuiEvent::kMouseOut, EventDataD(previous, flags, cx, cy));
        if (gone())
          return false;
      }
    }
    manager->SetCurMouseInWndM(this);
  }
  // Handlers get this by address and may alter it, so the button events below use cx and cy.
  RDPoint point{cx, cy};
  const bool inSize = cx >= 0 && cx < width_ && cy >= 0 && cy < height_;
  switch (msg) {
  case Wnd::kMsgMouseMove: {
    int32_t mx = sx, my = sy;
    if (desktop != nullptr) {
      const RDSize size = desktop->GetSizeM();
      // Holds the drag point 10 inside the desktop's edges, so a dragged window cannot be pulled
      // out of reach: on a desktop 1024 wide, x stays within 10 to 1014.
      mx = std::min(std::max(mx, 10), size.width - 10);
      my = std::min(std::max(my, 10), size.height - 10);
    }
    point = ChangeScreenToClientM(mx, my);
    // The anchor is the grabbed place inside the window. With anchor 30 and the mouse now at 45,
    // the window moves by 15, after which the same mouse position reads 30 again and the anchor
    // stays right. Mode 1 drags with the left button, mode 2 with the right.
    if (leftAnchor_.x != kNoAnchor && dragMode_ == 1 && IsPointCanDragWindowM(leftAnchor_)) {
      x_ += point.x - leftAnchor_.x;
      y_ += point.y - leftAnchor_.y;
      WindowsMovedM();
    } else if (rightAnchor_.x != kNoAnchor && dragMode_ == 2 && IsPointCanDragWindowM(rightAnchor_)) {
      x_ += point.x - rightAnchor_.x;
      y_ += point.y - rightAnchor_.y;
      WindowsMovedM();
    } else if (leftAnchor_.x != kNoAnchor) {
      // A held left button that does not move the window is reported as a drag inside it.
      OnLButtonDragM(point, leftAnchor_);
    }
    if (gone())
      return false;
    const RDPoint at = point;
    MouseMoveM(wparam, &point);
    if (gone())
      return false;
    RaiseEventM(GuiEvent::kMouseMove, EventDataD(this, flags, at.x, at.y));
    break;
  }
  case Wnd::kMsgLButtonDown:
    if (manager != nullptr)
      manager->SetFocusWndM(this);
    // Set before LButtonDownM, so the handler can already read the anchor.
    leftAnchor_ = {cx, cy};
    LButtonDownM(wparam, &point);
    if (gone())
      return false;
    if (inSize && manager != nullptr)
      manager->SetActiveWndM(this);
    if (gone())
      return false;
    RaiseEventM(GuiEvent::kLButtonDown, EventDataD(this, flags, cx, cy));
    break;
  case Wnd::kMsgLButtonUp:
    if (manager != nullptr)
      manager->SetFocusWndM(nullptr);
    LButtonUpM(wparam, &point);
    if (gone())
      return false;
    // The window holding the mouse also gets a release outside itself; such a release ends the
    // press but is no click.
    if (inSize) {
      LButtonClickM(wparam, &point);
      if (gone())
        return false;
      RaiseEventM(GuiEvent::kLButtonClick, EventDataD(this, flags, cx, cy));
      if (gone())
        return false;
    }
    // Cleared only after the click handlers, which can still read where the press began. From here
    // on moves no longer drag.
    leftAnchor_ = {kNoAnchor, kNoAnchor};
    RaiseEventM(GuiEvent::kLButtonUp, EventDataD(this, flags, cx, cy));
    break;
  case Wnd::kMsgLButtonDblClk:
    LButtonDblClkM(wparam, &point);
    if (gone())
      return false;
    RaiseEventM(GuiEvent::kLButtonDblClk, EventDataD(this, flags, cx, cy));
    break;
  case Wnd::kMsgRButtonDown:
    if (manager != nullptr)
      manager->SetFocusWndM(this);
    rightAnchor_ = {cx, cy};
    RButtonDownM(wparam, &point);
    if (gone())
      return false;
    RaiseEventM(GuiEvent::kRButtonDown, EventDataD(this, flags, cx, cy));
    break;
  case Wnd::kMsgRButtonUp:
    if (manager != nullptr)
      manager->SetFocusWndM(nullptr);
    RButtonUpM(wparam, &point);
    if (gone())
      return false;
    // A right click is judged by distance from the press, under 4 on each axis: pressed at 100,
    // 100, a release at 103, 98 is a click and one at 104, 100 is not. The window becomes active
    // here, not at the press as with the left button.
    if (std::abs(cx - rightAnchor_.x) < 4 && std::abs(cy - rightAnchor_.y) < 4) {
      if (manager != nullptr)
        manager->SetActiveWndM(this);
      if (gone())
        return false;
      RButtonClickM(wparam, &point);
      if (gone())
        return false;
      RaiseEventM(GuiEvent::kRButtonClick, EventDataD(this, flags, cx, cy));
      if (gone())
        return false;
    }
    rightAnchor_ = {kNoAnchor, kNoAnchor};
    RaiseEventM(GuiEvent::kRButtonUp, EventDataD(this, flags, cx, cy));
    break;
  case Wnd::kMsgRButtonDblClk:
    RButtonDblClkM(wparam, &point);
    if (gone())
      return false;
    RaiseEventM(GuiEvent::kRButtonDblClk, EventDataD(this, flags, cx, cy));
    break;
  case Wnd::kMsgMouseWheel:
    MouseWheelM(wparam, &point);
    if (gone())
      return false;
    RaiseEventM(GuiEvent::kMouseWheel, EventDataD(this, flags, cx, cy));
    break;
  default: break;
  }
  if (gone())
    return false;
  // The desktop lets the message go on, as does a window for which IsMsgEnableM is false; any
  // other window uses it up.
  return this == desktop || !IsMsgEnableM();
}

// ---- layouts ----------------------------------------------------------------

void RDWnd2DBaseCL::SetPropertyM(UIWndProperty* property) {
  RD_TRY
  if (property == nullptr)
    return;
  // The position is applied only together with an image. A record without one leaves the window
  // where it is and sets just the hint.
  if (property->ImageID != 0) {
    SetPosM(property->PosX, property->PosY);
    SetImageID(static_cast<uint32_t>(property->ImageID));
  }
  SetHint(property->UIHint);
  RD_CATCH("RDWnd2DBaseCL::SetPropertyM")
}

void RDWnd2DBaseCL::LoadLayout(const std::string& name) {
  RD_TRY
  std::string path = RDGetGUIDataBridge()->GetLayoutPath() + name + ".lay";
  // The bridge's layout folder comes first; the GUILayout folder beside the program is tried only
  // if the file is not there.
  if (!IsArchiveFile(path.c_str()))
    path = GetExePath() + "\\GUILayout\\" + name + ".lay";
  // There but not readable (its permissions, or no plain file) is said as
  // such, never as missing, so that a person knows what to mend.
  const bool present = IsArchiveFile(path.c_str());
  // The file is opened only to learn whether it can be read and is closed again at once;
  // LoadLayOut opens it by path.
  if (!present || !UniqueFile(Os::OpenFile(path, "rb"))) {
    char text[256];
    if (!present && !Os::QueryPath(path).exists)
      FormatBounded(text, sizeof text, "%s 文件不存在，请确保更新到最新版本或者尝试资源修复", path.c_str());
    else
      FormatBounded(text, sizeof text, "%s 文件无法读取，请检查文件的权限", path.c_str());
    Wnd::ShowMessageBox(text, "Warnning");
    // The path is data, never a format.
    RDLogCL::Instance()->LogException("%s", text);
    throw 0;
  }
  LoadLayOut(path);
  RD_CATCH("RDWnd2DBaseCL::LoadLayout")
}

// A document without a window element is no error: nothing is applied, but the bridge is still
// told and the answer is true.
bool RDWnd2DBaseCL::LoadLayOut(const std::string& path) {
  RD_TRY
  TiXmlDocument doc;
  if (!LayoutDocument::LoadFile(path, doc)) {
    RDLogCL::Instance()->LogException("%s 加载失败", path.c_str());
    throw 0;
  }
  if (const TiXmlElement* window = LayoutDocument::WindowElement(doc)) {
    // The window's own attributes go first, and if they are refused no controls are built.
    if (!LayoutDocument::ApplyWindowElement(*window, *this) || !LayoutDocument::BuildControls(*window, *this)) {
      RDLogCL::Instance()->LogException("%s 参数错误", path.c_str());
      throw 0;
    }
  }
  RDGetGUIDataBridge()->OnLoadLayOut(path, this);
  return true;
  RD_CATCH("RDWnd2DBaseCL::LoadLayOut")
}

// Does the same as LoadLayOut for text in memory. As there is no path, the bridge is given the
// window's name instead.
bool RDWnd2DBaseCL::LoadLayOutString(const std::string& text) {
  RD_TRY
  if (text.empty())
    throw std::runtime_error("RDWnd2DBaseCL::LoadLayOutString LoadFile Error!");
  TiXmlDocument doc;
  if (!LayoutDocument::ParseText(text, doc))
    throw std::runtime_error("RDWnd2DBaseCL::LoadLayOutString Parse Error!");
  if (const TiXmlElement* window = LayoutDocument::WindowElement(doc)) {
    if (!LayoutDocument::ApplyWindowElement(*window, *this) || !LayoutDocument::BuildControls(*window, *this))
      throw std::runtime_error("RDWnd2DBaseCL::LoadLayOutString UIType Attribute Error!");
  }
  RDGetGUIDataBridge()->OnLoadLayOut(GetNameM(), this);
  return true;
  RD_CATCH("RDWnd2DBaseCL::LoadLayOutString")
}

// Compares the caret's screen position with the window's own size. Unlike in PtInWindowM the far
// edges count as inside: with width 100, x 100 still does.
bool RDWnd2DBaseCL::IsImeCaretInside() {
  RDUIManagerCL* manager = RDGetUIManager();
  if (manager == nullptr)
    return false;
  const RDPoint caret = manager->GetIMECtrlM()->GetPosM();
  const RDPoint p = ChangeScreenToClientM(caret.x, caret.y);
  return p.x >= 0 && p.x <= width_ && p.y >= 0 && p.y <= height_;
}
