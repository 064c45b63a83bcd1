/*
 * Tracks the cursor to show by its table index, swaps the normal cursor for the idle one after a
 * while, and draws carried money. SetCursorType and CursorIdleCheck choose a cursor, then
 * ApplyCursor records it and stamps the start of the normal one.
 */
#include "Game/MouseManagerCL.h"

#include "Core/Canvas/ICanvas.h"
#include "Platform/Os/Tick.h"

namespace {

MouseManagerCL* g_mouseManagerCL = nullptr;

} // namespace

MouseManagerCL::MouseManagerCL() { g_mouseManagerCL = this; }

MouseManagerCL::~MouseManagerCL() {
  // A newer instance may have taken the pointer over; destroying the older one must leave it.
  if (g_mouseManagerCL == this)
    g_mouseManagerCL = nullptr;
}

MouseManagerCL* MouseManagerCL::GetInstance() { return g_mouseManagerCL; }

int32_t MouseManagerCL::BaseType(int32_t index) {
  if (index < 0)
    return -1;
  if (index <= 2)
    return 0;
  // Indexes 3 and 4 both give 3.
  return index % 2 == 1 ? index : index - 1;
}

bool MouseManagerCL::SetCursorType(int32_t n) {
  if (n < 0 || n >= kCursorCount)
    return false;
  cursor_ = cursors_[n];
  cursorIndex_ = n;
  ApplyCursor();
  return true;
}

bool MouseManagerCL::ApplyCursor() {
  if (!cursor_)
    return false;
  // Applying the same index again keeps the old stamp, so repeated calls cannot put off the idle
  // cursor.
  if (cursorIndex_ != appliedIndex_) {
    appliedIndex_ = cursorIndex_;
    if (cursorIndex_ == 0)
      normalSince_ = Os::GetTickCount();
  }
  return true;
}

bool MouseManagerCL::CursorIdleCheck() {
  if (!cursor_)
    return false;
  if (cursorIndex_ == 0 && normalSince_ != 0 && Os::GetTickCount() - normalSince_ >= 5000) {
    cursor_ = cursors_[2];
    cursorIndex_ = 2;
    ApplyCursor();
  }
  return true;
}

void MouseManagerCL::AfterRButtonUp(int32_t, int32_t) {
  if (cursorIndex_ == 35)
    SetCursorType(0);
}

void MouseManagerCL::DrawMouseItem(ICanvas* canvas) {
  if (!canvas || !moneyOnMouse_)
    return;
  canvas->DrawImage(m_nCursorX - 19, m_nCursorY - 19, kMoneyImage, 0);
  canvas->SpriteFlush();
}
