#pragma once
// The page inside a box's window: the browser view (Browser::WebView) with
// the box's browser flags as its switches ("NoCtxMenu" no context menu,
// "NoAlert" no script dialogs, "NoPrint" no printing, "NoScrollBar" no
// scroll bars and none reserved; downloads are always cancelled, with a log
// line), its load events driving the event sink (CWebEventSink) and
// window.external (CWebExternal) given to every http or https top-level
// document. New windows and page navigations reach only the web (http,
// https) and "about:blank". Web thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Game/Web/CWebEventSink.h"
#include "Game/Web/CWebExternal.h"
#include "Platform/Dialog/SkinRect.h"

namespace Browser {
class WebView;
}
namespace Dialog {
class SkinWindow;
}

class CWebContainer {
public:
  // The page's size and the scroll bars it lets the view show.
  struct ContentSize {
    bool sized = false; // the page could be asked
    int32_t width = 0, height = 0;
    bool scrollsKnown = false;
    bool scrollX = true, scrollY = true;
  };

  CWebContainer(Dialog::SkinWindow& window, CWebEventSink::Host sinkHost, CWebExternal::Host externalHost,
                GWebBox* owner);
  ~CWebContainer();
  CWebContainer(const CWebContainer&) = delete;
  CWebContainer& operator=(const CWebContainer&) = delete;

  // The box's browser flags with "AutoResize", "NoBorder", "NoNewWnd" and
  // "NewWndGWeb" added; copied to the sink and the external. Before
  // CreateBrowser.
  void SetFlags(uint32_t flags);
  uint32_t Flags() const noexcept { return flags_; }
  // Makes the view at `rect`; `own`: the client asked for the box (its test
  // pages may load). False when no view could be made: the container then
  // stays without one (navigations give 0, the page cannot be asked).
  bool CreateBrowser(const Dialog::SkinRect& rect, const std::string& storageFolder, bool own);
  void DestroyBrowser();
  // Whether the view was made (and not destroyed here since); HasBrowser:
  // and it still exists.
  bool BrowserMade() const noexcept { return browser_ != nullptr; }
  bool HasBrowser() const noexcept;
  // 1 when handed to the view (an empty address does nothing).
  int Navigate(const std::string& url);
  void SetLocation(int32_t x, int32_t y, int32_t width, int32_t height);
  // Asks the page; `answer` runs later on the web thread, not at all when
  // the view is gone first. False when there is no page to ask.
  bool GetContentSize(std::function<void(const ContentSize&)> answer);
  // The scroll bars to reserve room for: none with "NoScrollBar"; else
  // what the page's body allows. False when the page could not be asked.
  bool GetScrollBars(const ContentSize& size, bool& xMark, bool& yMark) const;
  std::string Address() const;
  CWebEventSink& Sink() noexcept { return sink_; }
  // Hears each top-level load that finished or failed (after the sink).
  void SetLoadEndObserver(std::function<void()> observer) { loadEnd_ = std::move(observer); }

private:
  Dialog::SkinWindow& window_;
  uint32_t flags_ = 0;
  CWebEventSink sink_;
  CWebExternal external_;
  std::function<void()> loadEnd_;
  std::unique_ptr<Browser::WebView> browser_;
};
