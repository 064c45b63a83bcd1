#pragma once
// Input fed to the main window as a person would give it: SDL events pushed
// into SDL's own queue for the window, which the next PumpEvents translates
// exactly like events of the mouse and keyboard (key states, MK flags, text
// converted to GB2312). The game's headless driver and the tests use it.
//
// Points are client pixels of the window (not the game's logical pixels).
// Game thread only, like every SDL call. Each call answers false when SDL
// refused the event (its queue is full, or video is not started).
#include <cstdint>
#include <string_view>

namespace Wnd {

class MainWindow;

enum class MouseButton { Left, Right };

bool InjectMouseMove(const MainWindow& window, int32_t x, int32_t y);
bool InjectMouseButton(const MainWindow& window, MouseButton button, bool down, int32_t x, int32_t y);
// `notches` turns of the wheel at the last mouse point, positive away from
// the user.
bool InjectWheel(const MainWindow& window, int32_t notches);
// A key going down or up, by virtual-key code (VirtualKey.h). Codes the
// window layer does not translate are refused.
bool InjectKey(const MainWindow& window, uint32_t vk, bool down);
// Typed text, UTF-8; split into events at character boundaries.
bool InjectText(const MainWindow& window, std::string_view utf8);

// The virtual-key code of a key name, 0 for an unknown name. Letters and
// digits name themselves ("A", "7"); "F1" to "F12"; "NUMPAD0" to "NUMPAD9";
// and, in any case: ENTER (RETURN), ESC (ESCAPE), TAB, SPACE, BACK
// (BACKSPACE), SHIFT, CTRL (CONTROL), ALT (MENU), UP, DOWN, LEFT, RIGHT,
// HOME, END, PGUP (PRIOR), PGDN (NEXT), INSERT, DELETE, PAUSE.
uint32_t VirtualKeyFromName(std::string_view name);

} // namespace Wnd
