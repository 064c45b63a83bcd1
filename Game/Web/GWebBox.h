#pragma once
// One web box: a host window of the web thread's toolkit, kept over the
// game window (transient for it, following its moves), that paints the
// box's frame and title bar, and in it the page (a CWebContainer) at the
// browser rectangle: the host less the UI type's insets. The box is shown
// when its first page has loaded (sized to it), or when asked to. Positions
// are client pixels of the game window.
//
// Options: words separated by "|", compared without case. Flag words set
// browser flags and box flags (or-ed, so they add up); "EventCallBack=" names
// the callback that hears of the box (a WebBoxCallbacks token, nothing else);
// "UIType=" picks the frame metrics; every other word stays, in order, as
// the options' remainder.
//
// Sizes: a box is never smaller than the manager's minimum (at least 1 x 1)
// nor larger than the game's logical canvas, whoever asks (the client, the
// server, a page).
//
// Events: the callback hears 0 once the page's view was made (result 1) or
// could not be (0), 2 after each navigation (1 when handed to the view, with
// the address; 0 when there is no view or the address is refused, the
// address as asked), and 1 once the view is gone (1 when there was one). The
// box hands them to its manager, which runs the callback on the game thread.
// A box whose view could not be made stays open without a page: its frame
// is shown at its size (it can be moved and closed) and its navigations
// report 0.
//
// Dragging: a left press on the host (the frame and title bar: the page
// takes its own presses) asks the window manager for a move drag, unless it
// answers as client area (HitTestClient). Keys the page does not take reach
// the manager (Listener::key), which hands them to the game's hot keys.
//
// A box a page asked for (WebBoxSource::Page) takes none of the options
// that take control from the player ("WebBoxNoMove", "WebBoxNoMini",
// "WebBoxNoClose", "UIType=") nor a callback: it can always be moved,
// minimised and closed, and Escape, seen before its page can keep it, asks
// the manager to close the top page box (Listener::escape).
//
// Places: a box is kept inside the game window's client area (its size
// never exceeds it); positions from anyone are clamped there, in 64-bit
// arithmetic.
//
// Threads: a box's windows, view and mouse belong to the web thread. A box
// without windows (made, copied, its options parsed) may be used on any one
// thread. The manager (GWebBoxMgr) owns every box.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Web/GButton.h"
#include "Game/Web/WebBoxParam.h"
#include "Platform/Dialog/SkinRect.h"

class CWebContainer;
namespace Dialog {
class SkinWindow;
class SkinSurface;
class SkinFont;
enum class WindowRequest;
} // namespace Dialog
class CImageResMgr;

class GWebBox {
public:
  // Browser flags: what the page's view does (the page layer carries them
  // out; "AutoResize", "NoBorder", "NoNewWnd" and "NewWndGWeb" are always
  // given to it besides).
  enum BrowserFlag : uint32_t {
    kAutoResize = 1,
    kNoBorder = 2,
    kNoScrollBar = 4,
    kNoCtxMenu = 8,
    kNoErrBox = 16,
    kNoAlert = 32,
    kNoNewWnd = 64,
    kNoFind = 128,
    kNoPgSetup = 256,
    kNoPrint = 512,
    kNoDownFile = 1024,
    kNewWndGWeb = 2048,
    kResizeOnce = 4096,
  };
  // Box flags: how the host answers the mouse.
  enum BoxFlag : uint32_t {
    kWebBoxNoMove = 1,  // only the title buttons' areas drag the box
    kWebBoxNoMini = 2,  // the minimise button ignores the mouse
    kWebBoxNoClose = 4, // the close button ignores the mouse
  };
  // A UI type's frame, in pixels.
  struct Metrics {
    int32_t titleHeight = 0;
    int32_t left = 0, right = 0, top = 0, bottom = 0; // browser insets
    int32_t buttonTop = 0, buttonMargin = 0;          // title buttons: top, right margin
    bool miniShown = true;
    bool operator==(const Metrics&) const = default;
  };
  // Whether a UI type's skin is loaded (the skin store answers); none
  // answering: no skin is.
  using SkinLoadedQuery = bool (*)(int uiType);
  static void SetSkinLoadedQuery(SkinLoadedQuery query);
  // The skins the boxes are drawn with; null: none.
  static void SetSkinStore(CImageResMgr* store);

  // What a box tells its manager, on the web thread.
  struct Listener {
    std::function<void(GWebBox& box, bool first)> loaded; // a page has loaded (first: its first)
    std::function<void(GWebBox& box)> clicked;            // the mouse went down in it
    std::function<void(bool down, uint32_t vk)> key;      // a key it did not use
    std::function<void(GWebBox& box)> closed;             // its windows are gone
    // An event for the callback the options named (never null).
    std::function<void(WebBoxCallbacks::Callback callback, int event, int result, const std::string& name,
                       const std::string& address)>
        event;
    // The host asked the window manager for something (a move drag).
    std::function<void(GWebBox& box, Dialog::WindowRequest request)> request;
    // A page's load hid, sized or showed it.
    std::function<void(GWebBox& box)> changed;
    // What its page asks of the manager (window.external, window.open,
    // window.close).
    std::function<void(GWebBox& box)> closeBox;
    std::function<void(GWebBox& box, int32_t x, int32_t y, int32_t width, int32_t height)> moveBox;
    std::function<void(GWebBox& box, WebBoxParam param)> newBox;
    std::function<void(GWebBox& box, const std::string& url)> openAddress;
    // Escape was pressed in a box a page asked for.
    std::function<void(GWebBox& box)> escape;
  };
  // Where boxes are made: the game window and the box's surroundings.
  struct Surroundings {
    unsigned long keepOver = 0; // X11 id of the game window
    int32_t originX = 0;        // the game window's client origin on the screen
    int32_t originY = 0;
    int32_t clientWidth = 0; // and its client size
    int32_t clientHeight = 0;
    int32_t canvasWidth = 0; // the game's logical canvas (0: the client size)
    int32_t canvasHeight = 0;
    int32_t minWidth = 1; // the smallest outer size
    int32_t minHeight = 1;
    const uint32_t* cursor = nullptr; // the pointer's picture (0xAARRGGBB), or none
    int32_t cursorWidth = 0, cursorHeight = 0, cursorHotX = 0, cursorHotY = 0;
    std::string storageFolder; // where sites keep their data (program path)
  };

  // `own`: the client itself asked for the box (its test pages may load).
  // A new box has UI type 0.
  GWebBox(int id, WebBoxParam param, bool own);
  // A copy takes the box's data (texts, flags, callback, UI type, place),
  // never its windows, view or listener: those stay with the box that made
  // them.
  GWebBox(const GWebBox& other);
  GWebBox& operator=(const GWebBox&) = delete;
  ~GWebBox();

  int Id() const noexcept { return id_; }
  const std::string& Name() const noexcept { return param_.name; }
  WebBoxSource Source() const noexcept { return param_.source; }
  // Whether the player pressed a mouse button in the box within the last
  // `ms` milliseconds (Os::GetTickCount).
  bool PressedWithin(uint32_t ms) const noexcept;
  // The options; once parsed, only the words no option took, joined by "|".
  const std::string& Options() const noexcept { return param_.options; }
  uint32_t BrowserFlags() const noexcept { return browserFlags_; }
  uint32_t BoxFlags() const noexcept { return boxFlags_; }
  WebBoxCallbacks::Callback Callback() const noexcept { return callback_; }
  int UIType() const noexcept { return uiType_; }
  const Metrics& FrameMetrics() const noexcept { return metrics_; }
  // The page's room beside a vertical and below a horizontal scroll bar, as
  // read when the UI type was set.
  int32_t VScrollWidth() const noexcept { return cxVScroll_; }
  int32_t HScrollHeight() const noexcept { return cyHScroll_; }
  // The rectangle in the game window's client pixels.
  int32_t X() const noexcept { return param_.x; }
  int32_t Y() const noexcept { return param_.y; }
  int32_t Width() const noexcept { return param_.width; }
  int32_t Height() const noexcept { return param_.height; }
  // The page's place in the host's client area.
  Dialog::SkinRect BrowserRect() const noexcept { return browserRect_; }
  std::string Address() const;
  // Where the window is on the screen (as the display knows it once shown):
  // left, top, right, bottom.
  void ScreenRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
  bool IsActive() const noexcept { return active_; }
  void SetActive(bool active);

  // Options to flags, callback and UI type; the options keep the rest. A
  // page's box drops the words that take control from the player and those
  // that name a callback.
  void ParseParam();
  // Frame metrics of the UI type: 1 only when its skin is loaded, any other
  // value (or a type without its skin) gives 0.
  void SetUIType(int type);

  // Makes the (hidden) host, its page's view (CreateWebBrowser) and the
  // first navigation; false when the host cannot be made (the callback has
  // heard 0 and 1 then). Without a view the box is made all the same.
  bool CreateWebBox(const Surroundings& around, Listener listener);
  bool Exists() const noexcept;
  // Whether the page's view exists.
  bool HasBrowser() const noexcept;
  // Parses the options and makes the page's container and its view at the
  // browser rectangle; 1 when the view was made (the container stays
  // without one otherwise). Reports event 0.
  int CreateWebBrowser();
  // Destroys the view; 1 when there was one. Reports event 1.
  int CloseWebBrowser();
  // Goes to an address ("" is "about:blank"); 1 when handed to the view.
  // Reports event 2.
  int Navigate(const std::string& address);
  // Moves and sizes the host (the size kept between the minimum and the
  // canvas, negative counting as the minimum; the place kept inside the game
  // window's client area); 1. Nothing without a host.
  int MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height);
  // Centres the host on the game window's client area; 1.
  int CenterWindow();
  // Sizes the host to a page of that content size (scroll bar room for the
  // overflow the page reported, the insets, then kept between the minimum
  // and the canvas) and centres it; 1, or 0 without host or page container.
  int AutoSizeWindow(int32_t width, int32_t height);
  // Places the view inside the browser rectangle; 1, or 0 without a view.
  int ResizeWebBrowser(int32_t x, int32_t y, int32_t width, int32_t height);
  // The host's client size changed: the browser rectangle and the view
  // follow. A zero (or negative) width or height changes nothing.
  void OnSize(int32_t width, int32_t height);
  // Which ways the page overflows its view (the page layer tells); auto-sizing
  // reserves scroll bar room for them, unless "NoScrollBar".
  void SetPageOverflow(bool overflowX, bool overflowY) noexcept {
    overflowX_ = overflowX;
    overflowY_ = overflowY;
  }

  // The host's mouse, in host client pixels. HitTestClient: true where the
  // host answers as client area (no drag): the ignored title buttons and,
  // with "WebBoxNoMove", everything but the title buttons.
  bool HitTestClient(int32_t x, int32_t y) const;
  int OnMouseMove(int32_t x, int32_t y);
  // True when a title button took the press or the release.
  bool OnLButtonDown(int32_t x, int32_t y);
  bool OnLButtonUp(int32_t x, int32_t y);
  int OnMouseLeave();
  // The title buttons' places in the host (empty while no skin gives them a
  // size).
  Dialog::SkinRect MiniButtonRect() const noexcept { return mini_.Rect(); }
  Dialog::SkinRect CloseButtonRect() const noexcept { return close_.Rect(); }

  // The frame. Two backgrounds of the host's size (never past the logical
  // canvas), one for the active and one for the inactive look, made of the
  // skin's tiles (the last column and row shifted back to end at the edge),
  // its title image and the title buttons; none below the skin's minimum.
  // SaveBk makes one anew when the size changed.
  void SaveBk(bool active);
  // Copies the look's background into the target (the title strip only:
  // the height of the top tile), then the title when the skin has no title
  // image; 1 when drawn, 0 (nothing painted) without backgrounds.
  int DrawBk(Dialog::SkinSurface& target, bool titleOnly);
  // The title (the box's name, with " (n%)" while a page loads) in the
  // title bar; titles of three bytes or less are not drawn. A load percent
  // of 100 shows once.
  void DrawTitle(Dialog::SkinSurface& target);
  // Whether a title button may be used (a disabled one is drawn so and
  // ignores the mouse).
  void SetHasMiniBtn(bool has);
  void SetHasCloseBtn(bool has);
  // How far the page has loaded (above 100 counts as 100; -1: not loading);
  // the title bar is redrawn.
  void SetLoadPercent(int percent);
  int LoadPercent() const noexcept { return loadPercent_; }
  const Dialog::SkinSurface* Background(bool active) const noexcept { return backgrounds_[active ? 0 : 1].get(); }
  const GButton& MiniButton() const noexcept { return mini_; }
  const GButton& CloseButton() const noexcept { return close_; }
  // What the display shows of the box, as a PNG at a program path; false
  // when it is not shown or the file cannot be written.
  bool SavePicture(const std::string& programPath) const;

  void Show();
  void Hide();
  bool IsShown() const;
  void Raise();
  // The game window moved or was minimised: the box goes along.
  void FollowGameWindow(int32_t originX, int32_t originY, bool minimized);
  // The game window's client size or the canvas changed.
  void SetGameSize(int32_t clientWidth, int32_t clientHeight, int32_t canvasWidth, int32_t canvasHeight) noexcept;
  // Destroys the windows (CloseWebBrowser, then Listener::closed follow).
  void Close();

private:
  void Report(int event, int result, const std::string& address);
  // A size kept between the minimum and the canvas (int64: a page's content
  // size plus the insets may pass 2^31).
  int32_t KeptWidth(int64_t width) const noexcept;
  int32_t KeptHeight(int64_t height) const noexcept;
  // A position kept so that a box of that size lies inside the game
  // window's client area (0 .. client - size); as it is when the area is
  // not known.
  int32_t KeptX(int64_t x, int32_t width) const noexcept;
  int32_t KeptY(int64_t y, int32_t height) const noexcept;
  // The host's place on the screen, in 64 bits kept to the int32 range.
  Dialog::SkinRect ScreenPlace() const noexcept;
  void PlaceHost(int32_t x, int32_t y, int32_t width, int32_t height);
  void PlaceButtons();
  void InitButtons();
  void FreeBackgrounds();
  void ButtonClicked(const std::string& name);
  // The host's client size as the backgrounds take it: never past the
  // logical canvas.
  int32_t FrameWidth() const noexcept;
  int32_t FrameHeight() const noexcept;
  void PlaceOnScreen();

  int id_;
  WebBoxParam param_;
  bool own_;
  uint32_t browserFlags_ = 0;
  uint32_t boxFlags_ = 0;
  WebBoxCallbacks::Callback callback_ = nullptr;
  int uiType_ = 0;
  bool skinLoaded_ = false; // the UI type's skin
  Metrics metrics_;
  int32_t cxVScroll_ = 0, cyHScroll_ = 0;
  Dialog::SkinRect browserRect_;
  bool overflowX_ = false, overflowY_ = false;
  GButton mini_, close_;
  bool hasMini_ = true, hasClose_ = true;
  // The frame: active [0] and inactive [1] looks with the sizes they were
  // made at; the title as laid out with them.
  std::unique_ptr<Dialog::SkinSurface> backgrounds_[2];
  int32_t bkWidth_[2] = {0, 0}, bkHeight_[2] = {0, 0};
  std::string title_;
  int32_t titleWidth_ = 0, titleHeight_ = 0;
  int loadPercent_ = -1;
  std::unique_ptr<Dialog::SkinFont> titleFont_;
  bool tracking_ = false;
  bool active_ = false;
  bool loadedOnce_ = false;
  bool hiddenWithGame_ = false; // hidden while the game window is minimised
  bool pressed_ = false;        // a mouse button went down in the box once
  uint32_t lastPress_ = 0;      // when (Os::GetTickCount)
  Surroundings around_;
  Listener listener_;
  std::unique_ptr<Dialog::SkinWindow> window_;
  std::unique_ptr<CWebContainer> container_;
};
