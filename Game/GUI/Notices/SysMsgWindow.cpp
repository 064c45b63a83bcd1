/*
 * Holds time-stamped text lines in one queue and paints them over the panel. AddMsg trims the
 * queue by count, UpDatedataM trims it by age, and DrawPostM only reads what they leave.
 */
#include "Game/GUI/Notices/SysMsgWindow.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "Game/GUI/Hud/HudPanelLayout.h"

SysMsgWindow::SysMsgWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "SysMsgWindow");
  SetMsgEnableM(0);
  UpDatedataM();
}

SysMsgWindow::~SysMsgWindow() = default;

void SysMsgWindow::AddMsg(const char* text) {
  if (text == nullptr)
    return;
  lines_.push_back(Line{text, GetLogicClock()});
  while (lines_.size() > kMaxLines)
    lines_.pop_front();
}

void SysMsgWindow::UpDatedataM() {
  RD_TRY
  const uint32_t now = GetLogicClock();
  // Unsigned subtraction survives a wrap of the clock: stamped at 0xFFFFFFF0 and read at 0x10, the
  // age is 32. A line aged exactly 5000 stays, one aged 5001 goes.
  std::erase_if(lines_, [now](const Line& line) { return now - line.shownAt > kLifetime; });
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("SysMsgWindow::UpDatedataM")
}

void SysMsgWindow::DrawPostM(ICanvas* canvas) {
  RD_TRY
  RDWnd2DBaseCL::DrawPostM(canvas);
  if (canvas == nullptr)
    return;
  int32_t y = 0;
  for (const Line& line : lines_) {
    canvas->DrawText(0, y, line.text.c_str(), kLineColour);
    y += kLinePitch;
  }
  canvas->SpriteFlush();
  RD_CATCH("SysMsgWindow::DrawPostM")
}
