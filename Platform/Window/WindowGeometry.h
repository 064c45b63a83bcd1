#pragma once
// Window placement values in screen pixels, and the two window styles the
// game uses: a captioned window and a borderless pop-up covering the screen.
#include <cstdint>

namespace Wnd {

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const noexcept { return right - left; }
  int32_t Height() const noexcept { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

enum class WindowStyle : uint32_t {
  Captioned, // caption, system menu, minimise box
  Popup,     // no frame (borderless full screen)
};

// Frame thickness around the client area, per side.
struct FrameExtents {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Horizontal() const noexcept { return left + right; }
  int32_t Vertical() const noexcept { return top + bottom; }
  bool operator==(const FrameExtents&) const = default;
};

// A consistent snapshot of the display and the window, readable from any
// thread (the draw thread reads it while resetting the device).
struct WindowGeometry {
  Rect screen;        // the whole display
  Rect workArea;      // the display less panels and docks
  Rect window;        // the outer rectangle of the window, frame included
  Rect client;        // the client area in screen coordinates
  FrameExtents frame; // of the captioned style (0 when the system tells none)
  WindowStyle style = WindowStyle::Captioned;
  bool minimized = false; // minimised or hidden: nothing of it shows
};

// The outer rectangle of a window whose client area is `client` in `style`.
Rect AdjustRectForStyle(const Rect& client, WindowStyle style, const FrameExtents& captionedFrame) noexcept;

} // namespace Wnd
