/*
 * Computes the main window's style, outer rectangle, client size and start size from the display
 * mode and a resolution table entry.
 */
#include "Game/Shell/MainWindowSizing.h"

MainWindowSizing ComputeMainWindowSizing(bool fullScreen, int32_t sizeIndex, const Wnd::Rect& screen,
                                         const Wnd::Rect& workArea, const Wnd::FrameExtents& frame) {
  // An index out of range falls back to entry 0, so the table needs at least 14 entries.
  if (sizeIndex < 0 || sizeIndex > 13)
    sizeIndex = 0;
  const ScreenSize entry = kResolutionTable[sizeIndex];
  MainWindowSizing out;
  if (fullScreen) {
    out.style = Wnd::WindowStyle::Popup;
    out.outer = {0, 0, screen.Width(), screen.Height()};
    out.clientWidth = screen.Width();
    out.clientHeight = screen.Height();
    out.startWidth = int32_t(entry.width);
    out.startHeight = int32_t(entry.height);
    return out;
  }
  const int32_t workWidth = workArea.Width(), workHeight = workArea.Height();
  int32_t width = int32_t(entry.width), height = int32_t(entry.height);
  if (width == 0 || height == 0) {
    width = screen.Width();
    height = screen.Height();
  }
  // Captures width and height by reference, so the second call uses the reduced size.
  auto place = [&] {
    const int32_t left = (workWidth - width) / 2, top = (workHeight - height) / 2;
    return Wnd::AdjustRectForStyle({left, top, left + width, top + height}, Wnd::WindowStyle::Captioned, frame);
  };
  Wnd::Rect outer = place();
  if (outer.Width() > workWidth || outer.Height() > workHeight) {
    // Example: height 768, work height 760 and a frame of 31 above and 8 below make 807, so the
    // client height drops to 721. Centring then puts the outer top at -12, and the shift below
    // moves it to 0 and the bottom to 760.
    const int32_t frameWidth = outer.Width() - width, frameHeight = outer.Height() - height;
    if (outer.Width() > workWidth)
      width = workWidth - frameWidth;
    if (outer.Height() > workHeight)
      height = workHeight - frameHeight;
    outer = place();
    if (outer.left < 0) {
      outer.right -= outer.left;
      outer.left = 0;
    }
    if (outer.top < 0) {
      outer.bottom -= outer.top;
      outer.top = 0;
    }
  }
  out.outer = outer;
  out.clientWidth = width;
  out.clientHeight = height;
  out.startWidth = width;
  out.startHeight = height;
  return out;
}
