#pragma once
// What the toolkit asks of the main window it is given as `hwnd`: turning a
// screen point into client pixels, posting a message into the window's
// queue and whether a key is held. Windows without a main window (tests,
// tools) pass null: the point is taken as it is, the message is dropped and
// no key is held.
#include <cstdint>

namespace Wnd {
class MainWindow;
}

void GuiScreenToClient(Wnd::MainWindow* hwnd, int32_t& x, int32_t& y);
void GuiPostMessage(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// Whether the key (a virtual-key code) is down after the messages posted
// so far.
bool GuiIsKeyDown(Wnd::MainWindow* hwnd, uint32_t vk);
