#pragma once
// A title button of a web box (minimise or close): its four state pictures
// (normal, hover, pressed, disabled) made over the box's frame, its place in
// the host, and the mouse. A button acts only on a whole click: the press
// and the release both on it.
//
// Web thread only (or any one thread for a button without a host).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Dialog/SkinRect.h"

class CGdiPlusBmp;
namespace Dialog {
class SkinSurface;
}

class GButton {
public:
  enum State { kNormal, kHover, kPressed, kDisabled };
  // What the button reaches of its box: `redraw` shows its new state on the
  // host, `act` carries out a click ("BtnMin" or "BtnClose").
  struct Owner {
    std::function<void()> redraw;
    std::function<void(const std::string& name)> act;
  };

  GButton() = default;
  ~GButton(); // frees the state pictures
  GButton(const GButton&) = delete;
  GButton& operator=(const GButton&) = delete;

  // Sets the skin's pictures, name and place; true when the place changed
  // (the state pictures are then due).
  bool Lay(const std::vector<std::unique_ptr<CGdiPlusBmp>>* images, std::string name, const Dialog::SkinRect& rect);
  void SetOwner(Owner owner) { owner_ = std::move(owner); }
  // The state pictures anew: each state's picture over the frame's pixels
  // at the button's place.
  void SaveBtnBk(const Dialog::SkinSurface& frame);
  void DelBk();
  // Draws the current state's picture at the button's place; without a
  // target the host redraws.
  void DrawBtnBk(Dialog::SkinSurface* target);
  bool HitTest(int x, int y) const noexcept { return rect_.Contains(x, y); }

  // Host client pixels; true when the point is on the button (OnMouseLeave:
  // false when disabled, else true).
  bool OnMouseMove(int x, int y);
  bool OnMouseLeave();
  bool OnLButtonDown(int x, int y);
  bool OnLButtonUp(int x, int y);

  void SetState(int state) noexcept { state_ = state; }
  int State() const noexcept { return state_; }
  bool Pressed() const noexcept { return pressed_; }
  const std::string& Name() const noexcept { return name_; }
  const Dialog::SkinRect& Rect() const noexcept { return rect_; }
  bool HasStatePictures() const noexcept { return stateImages_[0] != nullptr; }
  // How often the state pictures were made (they are made only when the
  // place changed).
  int StatePictureBuilds() const noexcept { return builds_; }

private:
  void Redraw();

  const std::vector<std::unique_ptr<CGdiPlusBmp>>* images_ = nullptr;
  std::string name_;
  Dialog::SkinRect rect_;
  int state_ = kNormal;
  bool pressed_ = false;
  std::array<std::unique_ptr<Dialog::SkinSurface>, 4> stateImages_;
  Owner owner_;
  int builds_ = 0;
};
