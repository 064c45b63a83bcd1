/*
 * Runs a push button around one value, state_, which the mouse handlers and OnEnableM write and
 * CurrentImage turns into an image for both drawing and hit testing. Every change of state_ is
 * followed by Invalidate, because a cached background image would otherwise keep the old look.
 * Image loading is a second, lazy path: imageSized_ stays false until the image of imageId_ is
 * available, and DrawM retries SetSizeToImageM until then. The mouse handlers leave a disabled
 * button's state alone, so only OnEnableM ends it.
 */
#include "GUI/src/RDWnd2DButtonCL.h"

#include <cmath>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/GuiColours.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Platform/Render/RenderStates.h"

RDWnd2DButtonCL::RDWnd2DButtonCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y,
                                 int32_t, int32_t, uint32_t style)
    : RDWnd2DBaseCL(name, parent, style) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DButtonCL));
  SetPosM(x, y);
  imageId_ = imageId;
  if (!imageSized_)
    SetSizeToImageM();
  RD_CATCH("RDWnd2DButtonCL::RDWnd2DButtonCL")
}

void RDWnd2DButtonCL::SetImageID(uint32_t id) {
  RD_TRY
  imageId_ = id;
  // Cleared first so that DrawM keeps retrying if the new image is not available yet; until it is,
  // stateImages_ still holds the previous group.
  imageSized_ = false;
  SetSizeToImageM();
  RD_CATCH("RDWnd2DButtonCL::SetImageID")
}

// Slots are checked one by one: with base 100 and only 102 missing, the group becomes 100, 101, 0,
// 103, and CurrentImage later replaces the 0 with 100.
void RDWnd2DButtonCL::BuildGroup(ICanvas* canvas, uint32_t baseId) {
  for (uint32_t k = 0; k < 4; ++k)
    stateImages_[k] = baseId != 0 && canvas->IsImageAvailable(baseId + k) != 0 ? baseId + k : 0;
}

void RDWnd2DButtonCL::SetImages(uint32_t baseId, int32_t width, int32_t height) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  if (canvas == nullptr)
    return;
  BuildGroup(canvas, baseId);
  RDSmartPtr<ITexture> texture = stateImages_[0] != 0 ? canvas->GetTexture(stateImages_[0]) : RDSmartPtr<ITexture>();
  if (!texture) {
    SetSizeM(width, height);
    return;
  }
  // Width and height are decided separately: a 64 x 20 image with (kImageSize, 30) gives a 64 x 30
  // button.
  SetSizeM(width == kImageSize ? texture->GetWidth() : width, height == kImageSize ? texture->GetHeight() : height);
  RD_CATCH("RDWnd2DButtonCL::SetImages")
}

void RDWnd2DButtonCL::SetSizeToImageM() {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  if (canvas == nullptr)
    return;
  if (canvas->IsImageAvailable(imageId_) == 0) {
    // Asked again at every draw until the pack arrives. Id 0 names no
    // image, so there is no pack to ask for.
    if (imageId_ != 0)
      canvas->RequestImagePack(imageId_);
    return;
  }
  SetImages(imageId_, kImageSize, kImageSize);
  // Set only once the image was available, which ends the retries from DrawM.
  imageSized_ = true;
  RD_CATCH("RDWnd2DButtonCL::SetSizeToImageM")
}

// The id is stored without asking the canvas whether it exists, and lasts until BuildGroup next
// refills the slots.
void RDWnd2DButtonCL::SetStateImageM(int32_t index, uint32_t id) {
  // Negative indices are ignored as well as those above 3.
  if (index >= 0 && index < 4)
    stateImages_[index] = id;
}

void RDWnd2DButtonCL::SetImageGroupM(uint32_t baseId) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  if (canvas == nullptr)
    return;
  BuildGroup(canvas, baseId);
  // Without the base image the button keeps its present size, whereas SetImages would apply the
  // caller's.
  if (stateImages_[0] == 0)
    return;
  if (RDSmartPtr<ITexture> texture = canvas->GetTexture(stateImages_[0]); texture && texture->GetD3DTexture())
    SetSizeM(texture->GetWidth(), texture->GetHeight());
  RD_CATCH("RDWnd2DButtonCL::SetImageGroupM")
}

void RDWnd2DButtonCL::SetShine(int32_t on) {
  shineOn_ = on;
  if (on == 0)
    shineRising_ = true;
}

uint32_t RDWnd2DButtonCL::CurrentImage() const {
  const uint32_t image = state_ >= 0 && state_ < 4 ? stateImages_[state_] : 0;
  return image != 0 ? image : stateImages_[0];
}

// ---- drawing ----------------------------------------------------------------

void RDWnd2DButtonCL::DrawShine(ICanvas* canvas, uint32_t image) {
  // Flushed before the blend states change and again before they are popped, so that only the
  // shine is drawn additively and not sprites queued around it.
  canvas->SpriteFlush();
  canvas->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha);
  canvas->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
  canvas->DrawImageEx(0, 0, image, uint32_t(shineAlpha_) << 24 | 0xFFFFFFu, 0);
  if (shineRising_) {
    // One step per draw, so the pulse follows the draw rate: from 0 the alpha reaches 252, then
    // 259 is cut to 255 and it turns, 37 draws each way. The cut also keeps the value within the
    // colour's top byte.
    shineAlpha_ += kShineStep;
    if (shineAlpha_ > 255) {
      shineAlpha_ = 255;
      shineRising_ = false;
    }
  } else {
    shineAlpha_ -= kShineStep;
    if (shineAlpha_ <= 0) {
      shineAlpha_ = 0;
      shineRising_ = true;
    }
  }
  canvas->SpriteFlush();
  canvas->PopRenderState(Gfx::kRsSrcBlend);
  canvas->PopRenderState(Gfx::kRsDestBlend);
}

bool RDWnd2DButtonCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  if (!imageSized_)
    SetSizeToImageM();
  const uint32_t a = CurrentImage();
  // A mark whose slot is empty falls back to the current state's image. Marks are tested in a
  // fixed order, active page before selected before highlighted, and any of them suppresses the
  // shine.
  auto either = [a](uint32_t image) { return image != 0 ? image : a; };
  if (a == 0) {
    canvas->FillRectYX(0, 0, height_, width_, kGuiWhite);
  } else if (activePage_) {
    canvas->DrawImage(0, 0, either(stateImages_[kPressed]), 0);
  } else if (selected_) {
    canvas->DrawImage(0, 0, either(stateImages_[kDisabled]), 0);
  } else if (highlighted_) {
    canvas->DrawImage(0, 0, either(stateImages_[kOver]), 0);
  } else {
    canvas->DrawImage(0, 0, a, 0);
    if (shineOn_ != 0)
      DrawShine(canvas, a);
  }
  canvas->SpriteFlush();
  if (!text_.empty()) {
    if (IRDFont* font = canvas->GetCurrentFont()) {
      const int32_t w = font->GetTextWidth(text_.c_str());
      // Centres the caption, clamped to the top left: width 100 with a 40 wide text gives x 30,
      // while a 130 wide text gives -15 and so 0, keeping its beginning visible.
      int32_t x = (width_ - w) / 2;
      int32_t y = int32_t(std::trunc(float(height_ - canvas->GetFontHeight()) * 0.5f));
      x = x < 1 ? 0 : x;
      y = y < 1 ? 0 : y;
      // Applied after the clamp, so even an overlong caption shifts by one pixel when pressed.
      if (state_ == kPressed) {
        ++x;
        ++y;
      }
      // The height comes before the width here, as in GetClientRectM.
      const CanvasRect box{0, 0, height_, width_};
      canvas->DrawTextRect(x, y, &box, text_.c_str(), textColour_, 0);
    }
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DButtonCL::DrawM")
}

bool RDWnd2DButtonCL::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  if (!RDWnd2DBaseCL::PtInWindowM(x, y))
    return false;
  // Tests the state's image even while DrawM shows a mark's, so the clickable shape can change
  // with state_. An image id whose texture cannot be had takes no point.
  const uint32_t a = CurrentImage();
  if (a == 0)
    return true;
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr ? canvas->GetTexture(a) : RDSmartPtr<ITexture>();
  return texture && texture->HitTest(x, y);
  RD_CATCH("RDWnd2DButtonCL::PtInWindowM")
}

// ---- state ------------------------------------------------------------------

bool RDWnd2DButtonCL::OnEnableM(bool enable) {
  RD_TRY
  state_ = enable ? kNormal : kDisabled;
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DButtonCL::OnEnableM")
}

bool RDWnd2DButtonCL::MouseInM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  // The window base shows the button's tooltip.
  RDWnd2DBaseCL::MouseInM(wparam, point);
  if (state_ == kDisabled)
    return false;
  // Re-entering with the left button still held from an earlier press shows the button pressed
  // again.
  state_ = PressHeld() ? kPressed : kOver;
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DButtonCL::MouseInM")
}

bool RDWnd2DButtonCL::MouseMoveM(uintptr_t, RDPoint* point) {
  RD_TRY
  if (state_ == kDisabled || point == nullptr)
    return false;
  const bool inside = point->x >= 0 && point->x < width_ && point->y >= 0 && point->y < height_;
  const int32_t state = inside && PressHeld() ? kPressed : kOver;
  // Invalidates on a real change only, so moving within the button does not redraw a cached image
  // each time.
  if (state != state_) {
    state_ = state;
    Invalidate();
  }
  return false;
  RD_CATCH("RDWnd2DButtonCL::MouseMoveM")
}

bool RDWnd2DButtonCL::MouseOutM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  RDWnd2DBaseCL::MouseOutM(wparam, point);
  if (state_ == kDisabled)
    return false;
  state_ = kNormal;
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DButtonCL::MouseOutM")
}

bool RDWnd2DButtonCL::LButtonDownM(uintptr_t, RDPoint*) {
  RD_TRY
  if (state_ == kDisabled)
    return false;
  state_ = kPressed;
  RDGetGUIDataBridge()->PlayUISound(kPressSound, kPressSoundKind);
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DButtonCL::LButtonDownM")
}

bool RDWnd2DButtonCL::LButtonUpM(uintptr_t, RDPoint*) {
  RD_TRY
  if (state_ == kDisabled)
    return false;
  // A release can arrive with the mouse outside the window, where the button must return to normal
  // rather than to mouse over.
  state_ = IsMouseInM() ? kOver : kNormal;
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DButtonCL::LButtonUpM")
}
