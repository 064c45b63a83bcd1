/*
 * Keeps a title button's look and its click. Lay gives it pictures and a place, SaveBtnBk makes
 * the state pictures over a frame, and DrawBtnBk copies the one for state_. The mouse handlers
 * change state_ and ask the owner to redraw, while pressed_ separately remembers a press until the
 * release, so the look and the click can differ.
 */
#include "Game/Web/GButton.h"

#include "Core/Log/CatchAll.h"
#include "Game/Web/CGdiPlusBmp.h"
#include "Game/Web/GWebBoxMgr.h"
#include "Platform/Dialog/SkinSurface.h"

GButton::~GButton() { DelBk(); }

bool GButton::Lay(const std::vector<std::unique_ptr<CGdiPlusBmp>>* images, std::string name,
                  const Dialog::SkinRect& rect) {
  images_ = images;
  name_ = std::move(name);
  // Also true while no state picture exists, so a button laid at an unchanged place still gets its
  // first set.
  const bool changed = !(rect == rect_) || !HasStatePictures();
  rect_ = rect;
  return changed;
}

// Does nothing without four pictures and an owner's act, so the owner must be set first.
void GButton::SaveBtnBk(const Dialog::SkinSurface& frame) {
  RD_TRY
  if (!images_ || images_->size() < stateImages_.size() || !owner_.act)
    return;
  DelBk();
  for (size_t k = 0; k < stateImages_.size(); ++k)
    stateImages_[k] = GWebBoxMgr::MakeImageDC(frame, rect_.left, rect_.top, *(*images_)[k]);
  ++builds_;
  RD_CATCH("GButton::SaveBtnBk")
}

void GButton::DelBk() {
  for (auto& image : stateImages_)
    image.reset();
}

void GButton::DrawBtnBk(Dialog::SkinSurface* target) {
  RD_TRY
  if (!target) {
    Redraw();
    return;
  }
  const int state = state_ >= 0 && state_ < 4 ? state_ : kNormal;
  if (const Dialog::SkinSurface* picture = stateImages_[state].get())
    target->CopyFrom(*picture, 0, 0,
                     {rect_.left, rect_.top, rect_.left + picture->Width(), rect_.top + picture->Height()});
  RD_CATCH("GButton::DrawBtnBk")
}

void GButton::Redraw() {
  if (owner_.redraw)
    owner_.redraw();
}

bool GButton::OnMouseMove(int x, int y) {
  RD_TRY
  if (state_ == kDisabled)
    return false;
  const bool on = HitTest(x, y);
  // Sliding off a pressed button shows it normal; pressed_ stays set, so sliding back shows no
  // hover, but a release there still clicks.
  if (!on) {
    if (state_ == kHover || state_ == kPressed) {
      state_ = kNormal;
      Redraw();
    }
  } else if (!pressed_ && state_ != kHover) {
    state_ = kHover;
    Redraw();
  }
  return on;
  RD_CATCH("GButton::OnMouseMove")
}

bool GButton::OnMouseLeave() {
  RD_TRY
  if (state_ == kDisabled)
    return false;
  if (state_ != kNormal) {
    state_ = kNormal;
    Redraw();
  }
  return true;
  RD_CATCH("GButton::OnMouseLeave")
}

bool GButton::OnLButtonDown(int x, int y) {
  RD_TRY
  if (state_ == kDisabled)
    return false;
  const bool on = HitTest(x, y);
  if (on) {
    state_ = kPressed;
    pressed_ = true;
    Redraw();
  }
  return on;
  RD_CATCH("GButton::OnLButtonDown")
}

bool GButton::OnLButtonUp(int x, int y) {
  RD_TRY
  if (state_ == kDisabled)
    return false;
  const bool on = HitTest(x, y);
  state_ = on ? kHover : kNormal;
  Redraw();
  if (pressed_) {
    // Cleared before acting, since act may destroy the button; after it only the local on is read.
    pressed_ = false;
    // Last: acting may close the box, and this button with it.
    if (on && owner_.act)
      owner_.act(name_);
  }
  return on;
  RD_CATCH("GButton::OnLButtonUp")
}
