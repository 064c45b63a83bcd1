#pragma once
// A skinned window of the dialog toolkit: no caption or frame of the
// system's, a fixed size, its whole picture painted by its owner, and a
// place for child widgets (the web view) at client positions.
//
// Painting: the owner paints the window's screen picture (a SkinSurface of
// the client size) in its paint handler whenever the window was
// invalidated, and the window shows that picture; children draw themselves
// over it. The mouse reaches the owner as client points (left button only,
// and moves), also while it is captured outside the window; Escape and
// Enter reach it when no child took them; a close asked for by the window
// manager reaches it as a close request, and the owner decides.
//
// Window-manager requests (a move drag, minimise, restore) are only
// requests: without a window manager (Xvfb in tests) nothing comes of them,
// so an observer can be told of each one.
//
// Modal runs nest: RunModal runs the main loop until EndModal or until the
// window is gone. A window made with a parent stays over it, and while it is
// shown modally the parent takes no input.
//
// Threads: everything belongs to the dialog thread (the one that runs the
// main loop), except Post, which any thread may call while the window
// object lives: the work runs on the dialog thread, or not at all when the
// window is gone by then.
//
// Texts are program text (GB2312) and converted for the toolkit here.
#include "Platform/Dialog/SkinRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkCursor GdkCursor;
typedef struct _GdkWindow GdkWindow;

namespace Dialog {

class SkinImage;
class SkinSurface;

enum class MouseAction { Move, LeftDown, LeftUp };
enum class DialogKey { Escape, Enter };
enum class WindowRequest { Drag, Minimize, Restore };

struct SkinWindowStyle {
  bool taskbar = true; // a task-bar button (and a place in window lists)
  bool modal = false;  // blocks its parent while shown
};

class SkinWindow {
public:
  struct Handlers {
    std::function<void(SkinSurface& screen)> paint;
    std::function<void(MouseAction action, int x, int y)> mouse;
    std::function<void(DialogKey key)> key;
    std::function<void()> closeRequest;
    std::function<void()> destroyed; // once, when the window is gone
    // Every key press that reaches the window (a child's only when the child
    // did not take it) and the release of each such key, as the toolkit's
    // key symbol.
    // When set, the Escape and Enter of `key` still come first.
    std::function<void(bool down, uint32_t keySymbol)> anyKey;
    // The mouse left the window.
    std::function<void()> mouseLeave;
    // A mouse button went down anywhere in the window, over a child too
    // (which still gets the press).
    std::function<void()> anyPress;
    // Every key press before any child sees it, as the toolkit's key
    // symbol; true keeps it from the children and the handlers above.
    std::function<bool(uint32_t keySymbol)> keyFirst;
  };

  SkinWindow();
  ~SkinWindow(); // destroys the window when it still exists
  SkinWindow(const SkinWindow&) = delete;
  SkinWindow& operator=(const SkinWindow&) = delete;

  // Makes the (hidden) window at a screen rectangle. False when the toolkit
  // is not started or this object has a window already.
  bool Create(std::string_view title, const SkinRect& rect, const SkinWindow* parent, const SkinWindowStyle& style,
              Handlers handlers);
  bool Exists() const noexcept { return window_ != nullptr; }
  void Destroy();
  // Changes the task-bar and modal settings (before the window is shown).
  void SetStyle(const SkinWindowStyle& style);

  void SetTitle(std::string_view title);
  const std::string& Title() const noexcept { return title_; }
  void SetIcon(const SkinImage& image);

  // Position and size on the screen; the screen picture follows the size.
  void Place(const SkinRect& rect);
  // Where the window is (as the display knows it once shown).
  SkinRect ScreenRect() const;
  // The usable part of the screen (without panels).
  static SkinRect WorkArea();

  void Show();
  // Hides the window (Show brings it back where it was).
  void Hide();
  bool IsShown() const;
  // Puts the window over the other windows of its level.
  void Raise();
  // Keeps the window over a window of another program or toolkit on the
  // same X11 display (its X11 id); 0 lets go. Nothing on other displays.
  void KeepOverForeign(unsigned long x11Window);
  // The mouse pointer over the window: a picture (0xAARRGGBB, rows
  // top-down) with its hot spot; an empty picture gives the arrow.
  void SetCursorPicture(const uint32_t* argb, int width, int height, int hotX, int hotY);
  void Minimize();
  // Shows a minimised or hidden window again and brings it forward.
  void Restore();

  // Asks for a repaint of the whole window.
  void Invalidate();

  // While the left button is down: the window manager moves the window
  // with the mouse from here on.
  void BeginDrag();
  // Mouse events reach this window also outside it, until released.
  void CaptureMouse();
  void ReleaseMouse();

  void RunModal();
  void EndModal();

  void Post(std::function<void()> work) const;

  // Puts a child widget at client coordinates with a size, or moves it.
  // The window never grows for it: the rectangle is cut to the client area,
  // and a child left with no room is hidden until placed again.
  void PlaceChild(GtkWidget* child, const SkinRect& rect);

  // What the display shows of the window, saved as an RGB PNG at a program
  // path. False when the window is not shown or the file cannot be written.
  bool SavePicture(std::string_view programPath) const;

  void SetRequestObserver(std::function<void(WindowRequest)> observer) { observer_ = std::move(observer); }

  // The toolkit's window, for the layers built on this one (null when none).
  GtkWidget* Widget() const noexcept { return window_; }

  // The toolkit's calls; not for other callers.
  struct Signals;

private:
  struct Token;
  struct Pressed {
    int button = 0;
    int rootX = 0, rootY = 0;
    uint32_t time = 0;
  };
  void Tell(WindowRequest request) const;
  void Gone();

  GtkWidget* window_ = nullptr;
  GtkWidget* overlay_ = nullptr; // the canvas, with the children over it
  GtkWidget* canvas_ = nullptr;
  std::unique_ptr<SkinSurface> screen_;
  bool dirty_ = true;
  bool captured_ = false;
  std::string title_;
  Handlers handlers_;
  Pressed pressed_;
  std::shared_ptr<Token> token_;
  struct ModalRun;
  ModalRun* modal_ = nullptr; // innermost run of this window
  std::function<void(WindowRequest)> observer_;
  struct EarlyKeyUp {
    uint32_t key = 0;
    uint32_t time = 0;
  };
  std::vector<uint32_t> keysDown_;        // pressed, and the press came to the owner
  std::vector<EarlyKeyUp> releasedEarly_; // released while a child still held the press
  GdkCursor* cursor_ = nullptr;
  GdkWindow* foreign_ = nullptr; // the foreign window it is kept over
};

} // namespace Dialog
