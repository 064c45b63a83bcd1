/*
 * Stores the caret rectangle given to SetPosM; while the active window shows a cursor, DrawM
 * paints it and passes it, scaled, to the main window.
 */
#include "GUI/src/RDIMECtrlCL.h"

#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWndBaseCL.h"
#include "Platform/Window/MainWindow.h"

void RDIMECtrlCL::SetPosM(int32_t x, int32_t y, int32_t height) {
  caretX_ = x;
  caretY_ = y;
  caretHeight_ = height;
}

bool RDIMECtrlCL::DrawM(ICanvas* canvas) {
  if (canvas == nullptr)
    return true;
  RDUIManagerCL* manager = RDGetUIManager();
  RDWndBaseCL* active = manager != nullptr ? manager->GetActiveWndM() : nullptr;
  canvas->MoveOrigin(caretX_, caretY_);
  if (active != nullptr && active->IsShowCursor()) {
    // The remainder runs from 0 to 599: up to 300 the bar is hidden, from 301 on it is drawn.
    if (GetLogicClock() % kBlinkPeriod > kBlinkPeriod / 2)
      canvas->FillRect(0, 0, 1, caretHeight_, kCaretColour);
    // Outside the blink test, so the input rectangle stays current while the bar is hidden.
    TellMainWindow(canvas);
  }
  canvas->SpriteFlush();
  canvas->MoveOrigin(-caretX_, -caretY_);
  return true;
}

void RDIMECtrlCL::TellMainWindow(ICanvas* canvas) {
  RDUIManagerCL* manager = RDGetUIManager();
  Wnd::MainWindow* window = manager != nullptr ? manager->GetMainWindowM() : nullptr;
  if (window == nullptr)
    return;
  // Full screen stretches the canvas's logic size over the client area.
  const Wnd::Rect client = window->ClientRect();
  const int32_t logicWidth = canvas->GetLogicWidth(), logicHeight = canvas->GetLogicHeight();
  // The product is taken in 64 bits; a logic width of 800 on a 1600-pixel client turns 100 into
  // 200.
  auto sx = [&](int32_t v) { return logicWidth > 0 ? int32_t(int64_t(v) * client.Width() / logicWidth) : v; };
  auto sy = [&](int32_t v) { return logicHeight > 0 ? int32_t(int64_t(v) * client.Height() / logicHeight) : v; };
  const int32_t left = sx(caretX_), top = sy(caretY_);
  // Scaling down can merge the edges: at half size 100 and 101 both give 50, so the right edge
  // becomes 51.
  window->SetTextInputRect(
      {left, top, std::max(left + 1, sx(caretX_ + 1)), std::max(top + 1, sy(caretY_ + caretHeight_))});
}
