/*
 * Turns browser events into box actions by following one load at a time. OnBeforeNavigate opens
 * the load, OnNavigateComplete records its top document, and OnLoadComplete, reached from the
 * document's end, an error or a progress of -1, closes it by clearing both marks. Host functions
 * may be left unset, so each is tested before it is called.
 */
#include "Game/Web/CWebEventSink.h"

#include "Game/Web/GWebBox.h"

#include <cmath>

// Worked in double because progress x 100 could overflow an int. 1 of 3 gives 33; a result outside
// int, such as 2000000000 of 1, gives 0.
int CWebEventSink::LoadPercent(int progress, int maximum) noexcept {
  if (maximum == 0)
    return 0;
  const double percent = std::trunc(double(progress) * 100.0 / double(maximum));
  if (!(percent > -2147483648.0 && percent < 2147483647.0))
    return 0;
  return static_cast<int>(percent);
}

void CWebEventSink::OnBeforeNavigate() {
  if (!topDocument_)
    loadStarted_ = true;
}

void CWebEventSink::OnNavigateComplete() {
  if (!loadStarted_ || topDocument_)
    return;
  topDocument_ = true;
  if ((flags_ & GWebBox::kAutoResize) && host_.hasBrowser && host_.hasBrowser()) {
    if (host_.setVisible)
      host_.setVisible(false);
    if (host_.resize)
      host_.resize(0, 0);
  }
}

void CWebEventSink::OnDocumentComplete() {
  if (topDocument_)
    OnLoadComplete(false);
}

void CWebEventSink::OnNavigateError() {
  if (!topDocument_)
    OnLoadComplete(true);
}

void CWebEventSink::OnProgressChange(int progress, int maximum) {
  int percent = -1;
  if (progress == -1) {
    if (topDocument_ || loadStarted_)
      OnLoadComplete(false);
  } else {
    if (!loadStarted_)
      return;
    percent = LoadPercent(progress, maximum);
  }
  if (host_.setPercent)
    host_.setPercent(percent);
}

void CWebEventSink::OnNewWindow(const std::string& url) {
  if ((flags_ & GWebBox::kNoNewWnd) && (flags_ & GWebBox::kNewWndGWeb) && host_.newWindow)
    host_.newWindow(url);
}

void CWebEventSink::OnWindowClosing() {
  if (host_.close)
    host_.close();
}

void CWebEventSink::OnLoadComplete(bool failed) {
  ++loads_;
  if (loadStarted_ && (flags_ & GWebBox::kAutoResize)) {
    // Cleared only after the test above, so the load that uses up ResizeOnce, failed or not, is
    // still shown here.
    if (flags_ & GWebBox::kResizeOnce)
      flags_ &= ~uint32_t(GWebBox::kAutoResize);
    if (!failed && host_.hasBrowser && host_.hasBrowser() && host_.askContentSize) {
      // The page answers later; the box is shown then (unless another load
      // has completed meanwhile, which showed it itself).
      const unsigned load = loads_;
      // References into this sink: the answer may be run only while the sink exists.
      Host& host = host_;
      unsigned& loads = loads_;
      host_.askContentSize([&host, &loads, load](bool sized, int32_t width, int32_t height) {
        if (loads != load)
          return;
        if (sized && width != 0 && height != 0 && host.resize)
          host.resize(width, height);
        if (host.setVisible)
          host.setVisible(true);
      });
    } else if (host_.setVisible) {
      host_.setVisible(true);
    }
  }
  topDocument_ = false;
  loadStarted_ = false;
}
