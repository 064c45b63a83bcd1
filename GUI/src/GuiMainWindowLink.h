#pragma once
// What the toolkit asks of the main window it is given as `hwnd`: turning a
// screen point into client pixels and posting a message into the window's
// queue. Windows without a main window (tests, tools) pass null: the point
// is taken as it is and the message is dropped.
#include <cstdint>

namespace Wnd {
class MainWindow;
}

void GuiScreenToClient(Wnd::MainWindow* hwnd, int32_t& x, int32_t& y);
void GuiPostMessage(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
