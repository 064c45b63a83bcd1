#pragma once
// One web box: a top-level window of the web thread's toolkit, kept over the
// game window (transient for it, following its moves), holding a page. It
// is shown when its first page has loaded, or when asked to. Positions are
// client pixels of the game window. Web thread only; the manager
// (GWebBoxMgr) owns every box.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Game/Web/WebBoxParam.h"

namespace Browser {
class WebView;
}
namespace Dialog {
class SkinWindow;
}

class GWebBox {
public:
  // What a box tells its manager, on the web thread.
  struct Listener {
    std::function<void(GWebBox& box, bool first)> loaded; // a page has loaded (first: its first)
    std::function<void(GWebBox& box)> clicked;            // the mouse went down in it
    std::function<void(bool down, uint32_t vk)> key;      // a key it did not use
    std::function<void(GWebBox& box)> closed;             // its windows are gone
  };
  // Where boxes are made: the game window and the box's surroundings.
  struct Surroundings {
    unsigned long keepOver = 0; // X11 id of the game window
    int32_t originX = 0;        // the game window's client origin on the screen
    int32_t originY = 0;
    int32_t clientWidth = 0; // and its client size
    int32_t clientHeight = 0;
    int32_t minWidth = 1; // the smallest outer size
    int32_t minHeight = 1;
    const uint32_t* cursor = nullptr; // the pointer's picture (0xAARRGGBB), or none
    int32_t cursorWidth = 0, cursorHeight = 0, cursorHotX = 0, cursorHotY = 0;
    std::string storageFolder; // where sites keep their data (program path)
  };

  // `own`: the client itself asked for the box (its test pages may load).
  GWebBox(int id, WebBoxParam param, bool own);
  ~GWebBox();
  GWebBox(const GWebBox&) = delete;
  GWebBox& operator=(const GWebBox&) = delete;

  int Id() const noexcept { return id_; }
  const std::string& Name() const noexcept { return param_.name; }
  const std::string& Options() const noexcept { return param_.options; }
  // The rectangle in the game window's client pixels.
  int32_t X() const noexcept { return param_.x; }
  int32_t Y() const noexcept { return param_.y; }
  int32_t Width() const noexcept { return param_.width; }
  int32_t Height() const noexcept { return param_.height; }
  std::string Address() const;
  // Where the window is on the screen (as the display knows it once shown):
  // left, top, right, bottom.
  void ScreenRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
  bool IsActive() const noexcept { return active_; }
  void SetActive(bool active) noexcept { active_ = active; }

  // Makes the (hidden) window and its page; false when it cannot be made.
  bool CreateWebBox(const Surroundings& around, Listener listener);
  bool Exists() const noexcept;
  // Centres the box in the game window's client area.
  void CenterWindow();
  // Moves and sizes it (raised to the minimum size).
  void MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height);
  // Sizes it in place; 0 when it has no window.
  int AutoSizeWindow(int32_t width, int32_t height);
  // Goes to an address; refused addresses leave the page as it is.
  void Navigate(const std::string& address);
  void Show();
  void Hide();
  bool IsShown() const;
  void Raise();
  // The game window moved or was minimised: the box goes along.
  void FollowGameWindow(int32_t originX, int32_t originY, bool minimized);
  // Destroys the windows (Listener::closed follows).
  void Close();

private:
  void PlaceOnScreen();

  int id_;
  WebBoxParam param_;
  bool own_;
  bool active_ = false;
  bool loadedOnce_ = false;
  bool hiddenWithGame_ = false; // hidden while the game window is minimised
  Surroundings around_;
  Listener listener_;
  std::unique_ptr<Dialog::SkinWindow> window_;
  std::unique_ptr<Browser::WebView> view_;
};
