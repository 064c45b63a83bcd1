#pragma once
// The modal message box of the game: one OK button, no owner window, so it
// can be shown before the main window exists (start-up failures, data files
// that do not load). Text and caption are program text (GB2312), converted
// to UTF-8 here.
//
// Without a display (no X11 or Wayland display named in the environment, or
// SDL's offscreen or dummy video driver in use or asked for) nothing is
// shown and nothing blocks: the line "<caption>: <text>" goes to stderr
// (UTF-8) instead, as it does when the system cannot show the box.
//
// A sink, while one is set, receives every box instead of the screen:
// tests and tools record the texts with it.
//
// Threads: ShowMessageBox is called on the game thread (it calls SDL); the
// sink may be set and cleared from any thread and is called on the thread
// that shows the box.
#include <functional>
#include <string_view>

namespace Wnd {

// Blocks until the user closes the box (when it is shown on screen).
void ShowMessageBox(std::string_view text, std::string_view caption);

// Whether a box would reach the screen now (a display is there and the
// video driver is not a headless one). False means boxes go to stderr.
bool MessageBoxesReachScreen();

// Receives text and caption (GB2312) of every box while it is set.
using MessageBoxSink = std::function<void(std::string_view text, std::string_view caption)>;
void SetMessageBoxSink(MessageBoxSink sink);
void ClearMessageBoxSink();

} // namespace Wnd
