#pragma once
// The web box manager: owns every web box and runs the web thread
// (Browser::WebThread) on which the boxes live.
//
// Threads. Boxes are made, used and destroyed on the web thread only. The
// game thread's operations hand their work to the web thread, or read the
// snapshot (id, name, shown, rectangle and address of each box), which the
// web thread keeps under the map's lock; nothing waits across threads. The
// operations returning a GWebBox* belong to the web thread. Keys a box did
// not use and the boxes' events (the callback an option names: 0 made, 2
// navigated, 1 closed) come back through the game window's queue
// (kMsgWebBoxKey, kMsgWebBoxEvents) and run on the game thread
// (DeliverEvents).
//
// Without an X11 game window or display no web thread starts, nor when the
// toolkit's start does not finish in time (Browser::WebThread's bound):
// NewWebBox gives 0 and a callback the options name hears 0, then 1.
//
// Who may do what (WebBoxSource): the client's own boxes are not counted;
// the server may have kMaxServerBoxes open at once and pages
// kMaxPageBoxes (each box is a browser process), the rest refused with one
// log line each. A page reaches by name only the boxes it opened itself
// (another's name is refused) and moves and closes its own box by identity;
// it opens an address in the user's browser only within a second of a click
// in its box (LuaHelp::OpenUrl keeps the starts themselves apart). Escape in
// a page's box closes the top box a page opened.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Web/WebBoxParam.h"

namespace Browser {
class WebThread;
}
namespace Dialog {
enum class WindowRequest;
class SkinSurface;
} // namespace Dialog
class CGdiPlusBmp;
namespace Wnd {
class MainWindow;
}

class GWebBoxMgr {
public:
  // What the game thread may know of a box.
  struct BoxInfo {
    int id = 0;
    std::string name;
    bool shown = false;
    int32_t x = 0, y = 0, width = 0, height = 0;                              // client pixels of the game window
    int32_t screenLeft = 0, screenTop = 0, screenRight = 0, screenBottom = 0; // the window on the screen
    std::string address;
    bool active = false;
  };

  // The manager, made on first use for the game's window (Wnd::ActiveWindow);
  // that first call starts the web thread and returns once it is ready.
  // Game thread.
  static GWebBoxMgr* GetInstance();
  // The manager when made, else null (reads that must not start anything).
  static GWebBoxMgr* Existing();
  // At program end, before the game window goes: closes the boxes and ends
  // the web thread. Game thread.
  static void Shutdown();

  // Boxes open at once, by who asked for them.
  static constexpr int kMaxPageBoxes = 16;
  static constexpr int kMaxServerBoxes = 8;
  // How long after a click in its box a page may open the user's browser.
  static constexpr uint32_t kClickMs = 1000;

  // For the game window `gameWindow` (null: none; no thread then), with the
  // web thread `thread` (null: one starting the dialog toolkit). The
  // program's one manager comes from GetInstance.
  explicit GWebBoxMgr(Wnd::MainWindow* gameWindow, std::unique_ptr<Browser::WebThread> thread = nullptr);
  ~GWebBoxMgr(); // closes the boxes, joins the thread
  GWebBoxMgr(const GWebBoxMgr&) = delete;
  GWebBoxMgr& operator=(const GWebBoxMgr&) = delete;

  // Any thread (a page's request, WebBoxSource::Page, on the web thread
  // only). A box of that name: moved to the request's place and size and
  // navigated (1; a page's request only for a box that page opened, else
  // 0). Else a new box (at least the minimum size, centred) is handed to
  // the web thread (1), or 0 without one or past the server's or the pages'
  // count.
  int NewWebBox(WebBoxParam param);

  // Game thread: reads of the snapshot. Name operations act on the box
  // with the lowest id of that name.
  std::vector<BoxInfo> Snapshot() const;
  bool FindWebBox(const std::string& name) const;
  int IsWebBoxShow(const std::string& name) const;
  // Whether a shown box covers the client point.
  bool IsWebBoxAtPoint(int32_t x, int32_t y) const;

  // Any thread: handed to the web thread when called elsewhere; 1 when the
  // box exists (in the snapshot).
  int ShowWebBox(const std::string& name);
  void SetWebBoxVisible(const std::string& name, bool show);
  // Hides the box at once; it leaves once its windows are gone.
  int CloseWebBox(const std::string& name);
  // Closes every box; 1.
  int ClearWebBox();
  int MoveWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height);
  int ResizeWebBox(const std::string& name, int32_t width, int32_t height);
  // Opens a web address in the user's browser as the client asks it
  // (LuaHelp::OpenUrl: others start nothing, starts kept apart); 1.
  int OpenUrlUseIE(const std::string& url);
  // 1 when the web thread runs (it is ready before the constructor returns).
  int IsMsgThreadReady() const;

  // Any thread: what the display shows of the box of that name, saved as a
  // PNG at a program path on the web thread; `result` becomes 1 once saved,
  // 2 when there is no such box or it could not be saved. False (nothing
  // will happen) without a web thread.
  bool SaveWebBoxPicture(const std::string& name, const std::string& programPath,
                         std::shared_ptr<std::atomic<int>> result);
  // Any thread: runs `work` on the web thread (at once when called there);
  // false, dropping it, without a web thread.
  bool OnWeb(std::function<void()> work);
  // Any thread: hears, on the web thread, what boxes ask of the window
  // manager (a move drag); null stops it.
  void SetWindowRequestObserver(std::function<void(int id, Dialog::WindowRequest request)> observer);

  // Web thread.
  GWebBox* GetWebBox(int id) const;
  GWebBox* GetWebBox(const std::string& name) const;
  int RemoveWebBox(int id);
  // Activates the box (null: the top box); 0 when there is none.
  int SetActive(GWebBox* box);

  // Game thread: runs the events the web thread queued (kMsgWebBoxEvents).
  void DeliverEvents();
  // The web thread's CPU time in seconds.
  double WebThreadCpuSeconds() const;
  // The smallest outer size of a box.
  int32_t MinWidth() const noexcept { return minWidth_; }
  int32_t MinHeight() const noexcept { return minHeight_; }
  // A title button's state picture: the frame's pixels at (x, y), the
  // image's size, with the image drawn over them. Null for an image without
  // pixels.
  static std::unique_ptr<Dialog::SkinSurface> MakeImageDC(const Dialog::SkinSurface& frame, int x, int y,
                                                          const CGdiPlusBmp& image);

private:
  struct Entry {
    BoxInfo info;
    std::unique_ptr<GWebBox> box; // web thread only
    bool closing = false;         // asked to close: reads as hidden from then on
    WebBoxSource source = WebBoxSource::Client;
    int ownerId = 0; // a page's box: the box whose page asked for it
  };

  struct Event {
    WebBoxCallbacks::Callback callback;
    int event, result;
    std::string name, address;
  };

  bool OnWebThread() const;
  // A page's request (web thread).
  int NewPageBox(WebBoxParam param);
  void TakeIn(WebBoxParam param);
  // The page's own box, by identity (a name may be another's).
  void MoveBox(int id, int32_t x, int32_t y, int32_t width, int32_t height);
  void CloseBox(int id);
  // Closes the box a page asked for that is on top (web thread).
  void CloseTopPageBox();
  // A box asked for again by name: moved to the request's place and size,
  // then navigated.
  void MoveAndNavigate(GWebBox& box, const WebBoxParam& request);
  void Refresh(GWebBox& box); // the box's snapshot from its state
  int LowestId(const std::string& name) const;
  void RaiseEvent(WebBoxCallbacks::Callback callback, int event, int result, const std::string& name,
                  const std::string& address);
  void Follow();
  void CloseAll();

  int32_t minWidth_ = 1, minHeight_ = 1;
  std::string programFolder_;
  Wnd::MainWindow* gameWindow_ = nullptr; // its snapshot and queue are read from any thread
  unsigned long keepOver_ = 0;
  std::vector<uint32_t> cursor_;
  int32_t cursorWidth_ = 0, cursorHeight_ = 0, cursorHotX_ = 0, cursorHotY_ = 0;
  std::unique_ptr<Browser::WebThread> thread_;
  std::atomic<int> nextId_{1};
  int pagePending_ = 0;   // web thread: boxes pages asked for, not yet taken in
  int serverPending_ = 0; // under lock_: boxes the server asked for, not yet taken in

  mutable std::mutex lock_;
  std::map<int, Entry> boxes_;                                      // under lock_
  std::vector<int> stacking_;                                       // web thread: ids bottom to top
  std::vector<GWebBox*> followed_;                                  // web thread: the boxes of one look
  std::deque<Event> events_;                                        // under lock_
  std::function<void(int, Dialog::WindowRequest)> requestObserver_; // under lock_
};
