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
// opened in the user's browser (Desktop::OpenAddress), any other is dropped.
//
// Threads: the dialog thread only. Texts and addresses in and out are
// program text (GB2312); addresses are ASCII in practice.
#include "Platform/Browser/ScriptValue.h"
#include "Platform/Dialog/SkinRect.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GtkWidget GtkWidget;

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

  // Gives pages of `origin` ("http://host:port") window.external with the
  // methods `names` (case-sensitive), calling `call` for each use. Takes
  // effect for pages loaded afterwards. An origin that is no http(s)
  // address gives no page the object.
  void SetExternal(std::string_view origin, std::vector<std::string> names, ExternalCall call);
  // No page gets the object from now on, and calls still queued are dropped.
  void ClearExternal();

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

private:
  struct External;

  Dialog::SkinWindow* host_ = nullptr;
  GtkWidget* view_ = nullptr;
  Dialog::SkinRect rect_;
  std::shared_ptr<External> external_;
  NavigationPolicy policy_;
  LoadObserver loadObserver_;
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
