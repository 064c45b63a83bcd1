/*
 * Shows the shared sale log as text that a timer keeps topping up. shown_ counts the lines already
 * copied into the text control, and since it starts at 0 for each new panel, reopening lists the
 * whole log again. The text and the scroll bar report their movements through separate events, and
 * closing hands the space back to the parent stall.
 */
#include "Game/GUI/Stall/StallLog.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/StallSaleLog.h"
#include "Game/Data/Tools.h"

StallLog::StallLog(const std::string& name, RDWnd2DBaseCL* stall) : RDWnd2DBaseCL(name, stall, 0) {
  LoadLayout(name);
  CalSize();
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &StallLog::OnClose));
  SetDragable();
  SetCloseByESCM(true);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  // Either control may be missing from the layout, so both pointers can stay null and are tested
  // before use here.
  text_ = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("LogText"));
  bar_ = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("VScrollBar"));
  if (text_ != nullptr) {
    text_->SetStyleM(kTextStyle);
    text_->SetEnable(false);
    text_->SetEventHandler2002(WndEventCB(this, &StallLog::OnTextScroll));
  }
  if (bar_ != nullptr) {
    bar_->SetRange(0, 100);
    bar_->SetStep(5);
    bar_->SetEventHandler2100(WndEventCB(this, &StallLog::OnBarScroll));
  }
  if (text_ != nullptr && bar_ != nullptr) {
    // Each control carries the other's handle, so the pair can be linked only when both exist.
    text_->SetParam(bar_->GetHandle());
    bar_->SetParam(text_->GetHandle());
  }
  // The timer keeps the handle, not this, so a tick arriving after the panel is gone finds no
  // window. The cast also rejects a handle that belongs to another kind of window.
  const uint32_t handle = GetHandle();
  AddTimer(kTimerId, kTimerMs, [handle](uint32_t id) {
    if (auto* log = dynamic_cast<StallLog*>(RDWndBaseCL::FromHandle(handle)))
      log->OnTimer(id);
  });
}

StallLog::~StallLog() = default;

void StallLog::OnTimer(uint32_t id) {
  RD_TRY
  if (id != kTimerId || text_ == nullptr)
    return;
  const std::vector<std::string>& lines = GetStallSaleLog();
  if (lines.size() <= shown_)
    return;
  // With 3 lines shown and 5 in the log, only indexes 3 and 4 are appended and shown_ becomes 5.
  for (size_t i = shown_; i < lines.size(); ++i) {
    text_->AddString(lines[i].c_str());
    text_->EndLine(true);
  }
  shown_ = lines.size();
  Tools::SetRichEditScrollBarPos(text_, bar_, true);
  text_->Invalidate();
  RD_CATCH("StallLog::OnTimer")
}

void StallLog::CloseM() {
  RD_TRY
  RDWnd2DBaseCL::CloseM();
  // The closing panel may still be a child when the stall measures itself, so it is shrunk to
  // nothing before CalSize runs.
  SetSizeM(0, 0);
  if (auto* stall = dynamic_cast<RDWnd2DBaseCL*>(GetParentM()))
    stall->CalSize();
  RD_CATCH("StallLog::CloseM")
}

void StallLog::OnClose(EventDataD event) {
  if (ReleasedInsideSender(event))
    CloseM();
}

void StallLog::OnTextScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(text_, bar_, false);
  RD_CATCH("StallLog::OnTextScroll")
}

void StallLog::OnBarScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(nullptr, bar_, false);
  RD_CATCH("StallLog::OnBarScroll")
}
