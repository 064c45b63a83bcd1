#pragma once
// A web view inside a skinned window (WebKitGTK), for the launcher's game
// list. It shows what the page draws and nothing of its own: no context
// menu, no script dialogs (an alert shows nothing, a confirm answers no), no
// scroll bars (the page cannot be scrolled by the user), no border.
//
// window.external: pages of one trusted origin (scheme, host and port, as
// SetExternal names it), in the top frame only, get an object of that name
// whose methods are the given names. A call hands the method name and its
// arguments (typed, see ScriptValue.h) to the host's handler, which runs
// later on the dialog thread: calls are asynchronous, the page does not
// wait for them. Pages of any other origin, and frames inside a page, have
// no such object, and anything they post through the view's message channel
// is dropped: each call must carry a key known only to the trusted page,
// and the view must show the trusted origin when the call is handled.
//
// Navigation: a policy, when set, decides every navigation of the top frame
// before it starts, the view's own Navigate included (told apart as
// "asked"); a refused one leaves the view where it is. Loads of the top
// frame are reported when they end or fail. Keys the page does not take go
// on to the host window (Dialog::SkinWindow's key handlers).
//
// New windows a page asks for are not made: an http or https address is
// opened in the user's browser (Desktop::OpenAddress), any other is dropped;
// with a new-window handler, the handler hears the address instead.
//
// Switches (set before Create) say what the view lets the page do; the
// defaults are the launcher's. Permission requests (location, camera,
// notifications, ...) are always refused.
//
// Threads: the dialog thread only. Texts and addresses in and out are
// program text (GB2312); addresses are ASCII in practice.
#include "Platform/Browser/ScriptValue.h"
#include "Platform/Dialog/SkinRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitDownload WebKitDownload;

namespace Dialog {
class SkinWindow;
}

namespace Browser {

class WebView {
public:
  using ExternalCall = std::function<void(const std::string& name, const std::vector<ScriptValue>& args)>;
  // (address, asked): asked is true for the navigation Navigate started.
  using NavigationPolicy = std::function<bool(const std::string& address, bool asked)>;
  enum class LoadEnd { Finished, Failed };
  using LoadObserver = std::function<void(LoadEnd end, const std::string& address)>;
  // The top frame's load, step by step: started, committed (the new document
  // is the view's), finished (also after a failure once committed), failed
  // before it was committed (no finish follows).
  enum class LoadStep { Started, Committed, Finished, FailedBeforeCommit };
  using LoadStepObserver = std::function<void(LoadStep step, const std::string& address)>;
  // The estimated progress of the load, as `progress` of `maximum`.
  using ProgressObserver = std::function<void(int progress, int maximum)>;
  using NewWindowHandler = std::function<void(const std::string& address)>;
  struct Switches {
    bool noContextMenu = true;
    bool noScriptDialogs = true; // an alert shows nothing, a confirm answers no
    bool noPrint = false;
    bool noScrollBars = true;         // the page shows none (and cannot be scrolled by the user)
    bool cancelDownloads = false;     // nothing the page offers is saved
    bool openWindowsByScript = false; // window.open reaches the new-window handler without a click
  };
  // The top document's size, as the page lays it out in the view now.
  struct PageSize {
    bool sized = false; // the document could be asked
    int32_t width = 0, height = 0;
    bool scrollsKnown = false;           // its body could be asked
    bool scrollX = true, scrollY = true; // false where the body has scroll="no" or hides the overflow
  };

  WebView();
  ~WebView(); // destroys the view; calls still queued are dropped
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // Makes the view as a child of the window at a client rectangle. What it
  // keeps of the sites it shows (cookies, local storage, its cache) lies in
  // "data" and "cache" below `storageFolder` (a program path), made when
  // first needed; without a folder nothing of it is kept on disk. Nothing
  // goes to the user's own folders. False when the window does not exist or
  // a view exists already.
  bool Create(Dialog::SkinWindow& host, const Dialog::SkinRect& rect, std::string_view storageFolder = {});
  bool Exists() const noexcept { return view_ != nullptr; }
  void Destroy();
  // For tests: the next `count` calls of Create (in any view) fail as when
  // no view can be made; 0 ends it. Any thread.
  static void RefuseNextViews(int count);

  // Gives pages of `origin` ("http://host:port") window.external with the
  // methods `names` (case-sensitive), calling `call` for each use. Takes
  // effect for pages loaded afterwards. An origin that is no http(s)
  // address gives no page the object.
  void SetExternal(std::string_view origin, std::vector<std::string> names, ExternalCall call);
  // Gives every http or https top-level document window.external (frames
  // never), as SetExternal does for one origin.
  void SetWebExternal(std::vector<std::string> names, ExternalCall call);
  // No page gets the object from now on, and calls still queued are dropped.
  void ClearExternal();

  void SetSwitches(const Switches& switches) { switches_ = switches; }
  const Switches& CurrentSwitches() const noexcept { return switches_; }
  void SetLoadStepObserver(LoadStepObserver observer) { stepObserver_ = std::move(observer); }
  void SetProgressObserver(ProgressObserver observer) { progressObserver_ = std::move(observer); }
  void SetNewWindowHandler(NewWindowHandler handler) { newWindow_ = std::move(handler); }
  // The page asked to close its window (window.close()); nothing is closed
  // by the view itself, and no confirmation is shown.
  void SetCloseHandler(std::function<void()> handler) { close_ = std::move(handler); }
  // A download the page started was cancelled (with `cancelDownloads`).
  void SetDownloadObserver(std::function<void(const std::string& address)> observer) {
    downloadObserver_ = std::move(observer);
  }
  // Asks the top document for its size by a script evaluated in the page;
  // `answer` runs later on this thread (not at all when the view goes first).
  void AskPageSize(std::function<void(const PageSize&)> answer);

  // Loads the address, unless the policy refuses it.
  void Navigate(std::string_view address);
  void SetNavigationPolicy(NavigationPolicy policy) { policy_ = std::move(policy); }
  void SetLoadObserver(LoadObserver observer) { loadObserver_ = std::move(observer); }
  // Moves and sizes the view inside its window (cut to the window's client
  // area; hidden when nothing of it is left).
  void Place(const Dialog::SkinRect& rect);
  Dialog::SkinRect Rect() const noexcept { return rect_; }

  std::string Address() const;
  std::string Title() const;
  bool IsLoading() const;

  // The toolkit's widget, for tests and the layers above (null when none).
  GtkWidget* Widget() const noexcept { return view_; }

  // The toolkit's calls; not for other callers.
  struct Signals;
  void RefuseDownload(WebKitDownload* download);

private:
  struct External;
  void RequestClose();

  Dialog::SkinWindow* host_ = nullptr;
  GtkWidget* view_ = nullptr;
  Dialog::SkinRect rect_;
  std::shared_ptr<External> external_;
  NavigationPolicy policy_;
  LoadObserver loadObserver_;
  LoadStepObserver stepObserver_;
  ProgressObserver progressObserver_;
  NewWindowHandler newWindow_;
  std::function<void()> close_;
  std::function<void(const std::string&)> downloadObserver_;
  Switches switches_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool committed_ = false;
  std::string asked_; // what Navigate started, until its navigation is decided
  bool loadFailed_ = false;
};

// Lets go of the browser's site contexts once no view is left, and runs the
// loop until their helper processes have ended (5 s at most); later views
// make new ones. The toolkit's thread, at its end.
void ReleaseWebContexts();

// The origin of an http(s) address as a page sees its own
// (location.origin): scheme and host lower-cased, the port only when it is
// not the scheme's default ("http://127.0.0.1:8080", "https://example.com");
// empty for any other address.
std::string OriginOf(std::string_view address);

} // namespace Browser
