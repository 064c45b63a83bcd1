/*
 * Passes each request on to the main window, or answers without one when hwnd is null.
 */
#include "GUI/src/GuiMainWindowLink.h"

#include "Platform/Window/MainWindow.h"

void GuiScreenToClient(Wnd::MainWindow* hwnd, int32_t& x, int32_t& y) {
  if (hwnd != nullptr)
    hwnd->ScreenToClient(x, y);
}

void GuiPostMessage(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (hwnd != nullptr)
    hwnd->PostMessage(msg, wparam, lparam);
}

// A negative state, the sign bit set, counts as held.
bool GuiIsKeyDown(Wnd::MainWindow* hwnd, uint32_t vk) { return hwnd != nullptr && hwnd->GetKeyState(vk) < 0; }
