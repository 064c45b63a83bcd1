#pragma once
// The page's load as a box sees it: from the start of a top-level load to
// its completion, with the box hidden and shrunk to its frame when the new
// document comes in and sized to the page and shown when it is complete
// ("AutoResize"; "ResizeOnce" sizes only the first load), the load percent,
// new windows (each a 300 x 300 box named after its address) and the page's
// close request. The browser's events come in on the web thread; what they
// do to the box goes through the host.
#include <cstdint>
#include <functional>
#include <string>

class CWebEventSink {
public:
  struct Host {
    std::function<bool()> hasBrowser;
    std::function<void(bool show)> setVisible;
    // The page's content size (sized: the page could be asked), told later.
    std::function<void(std::function<void(bool sized, int32_t width, int32_t height)> answer)> askContentSize;
    std::function<void(int32_t width, int32_t height)> resize; // to a content size, centred
    std::function<void(int percent)> setPercent;
    std::function<void(const std::string& url)> newWindow;
    std::function<void()> close;
  };

  explicit CWebEventSink(Host host) : host_(std::move(host)) {}

  void SetFlags(uint32_t flags) noexcept { flags_ = flags; }
  uint32_t Flags() const noexcept { return flags_; }
  bool LoadStarted() const noexcept { return loadStarted_; }
  bool TopDocumentRecorded() const noexcept { return topDocument_; }

  void OnBeforeNavigate();
  void OnNavigateComplete(); // the top document came in
  void OnDocumentComplete(); // the top document finished
  void OnNavigateError();
  // -1 as progress: the load is complete.
  void OnProgressChange(int progress, int maximum);
  void OnNewWindow(const std::string& url);
  void OnWindowClosing();

  // progress x 100 / maximum, truncated; 0 for a maximum of 0.
  static int LoadPercent(int progress, int maximum) noexcept;

private:
  void OnLoadComplete(bool failed);

  Host host_;
  uint32_t flags_ = 0;
  bool loadStarted_ = false;
  bool topDocument_ = false;
  unsigned loads_ = 0; // completed loads: a size answer for an older one is dropped
};
