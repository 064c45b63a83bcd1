#pragma once
// Where the main window goes and how large: the resolution table indexed by
// the start setting's window size, the screen and its work area, and the
// frame the captioned style adds.
//
// Full screen: a borderless window over the screen; the window size is the
// screen's, the size handed to the start-up the table's entry (row 13
// hands 0 x 0). Windowed: the table's entry (row 13, or any entry with a 0,
// the screen's size), centred in the work area's size counted from the
// screen's corner, the frame added around it; when that framed window does
// not fit the work area, the client area shrinks by the frame in the
// direction that does not fit, the window is centred again and pushed right
// or down to stay on screen. Window and start-up then get the shrunk size.
// An index outside 0 to 13 is taken as row 0.
#include <cstdint>

#include "Platform/Window/WindowGeometry.h"

struct ScreenSize {
  uint32_t width;
  uint32_t height;
};

// The fourteen window sizes the settings store by index (800 x 600 is
// row 12, after the wide sizes; row 13 is the screen's size).
inline constexpr ScreenSize kResolutionTable[14] = {
    {1024, 768},  {1280, 720},  {1280, 800},  {1280, 1024}, {1440, 900},  {1360, 768}, {1600, 900},
    {1600, 1024}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {800, 600},  {0, 0}};

struct MainWindowSizing {
  Wnd::WindowStyle style = Wnd::WindowStyle::Captioned;
  Wnd::Rect outer;         // the window with its frame, screen pixels
  int32_t clientWidth = 0; // the window size the run state keeps
  int32_t clientHeight = 0;
  int32_t startWidth = 0; // the size handed to the start-up
  int32_t startHeight = 0;
};

MainWindowSizing ComputeMainWindowSizing(bool fullScreen, int32_t sizeIndex, const Wnd::Rect& screen,
                                         const Wnd::Rect& workArea, const Wnd::FrameExtents& frame);
