/*
 * Shows the stored conversation between the player and one friend in a rich edit with a scroll
 * bar. The constructor finds the two controls, links them and calls LoadRecords, and SetVisibleM
 * calls it again when the window goes from hidden to shown, so records stored meanwhile appear.
 * Each load rebuilds the whole text from CFriendChatRecordMgr; records arriving while the window
 * is visible are not added by this code.
 */
#include "Game/GUI/Social/FriendChatRecordWnd.h"

#include <vector>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Social/FriendChatWnd.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

FriendChatRecordWnd::FriendChatRecordWnd(const std::string& name, const std::string& friendName, RDWndBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0), friendName_(friendName) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  view_ = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("FriendChatRecordRE"));
  bar_ = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("VScrollBar"));
  if (view_ != nullptr) {
    view_->SetStyleM(FriendChatWnd::kRichStyle);
    view_->SetEnable(false);
    view_->SetEventHandler2002(WndEventCB(this, &FriendChatRecordWnd::View_OnScroll));
  }
  if (bar_ != nullptr) {
    bar_->SetRange(0, 100);
    bar_->SetStep(1);
    bar_->SetEventHandler2100(WndEventCB(this, &FriendChatRecordWnd::VScrollBar_OnScroll));
  }
  // Each control is given the other's handle, which takes both; with one missing, the other works
  // unlinked.
  if (view_ != nullptr && bar_ != nullptr) {
    view_->SetParam(bar_->GetHandle());
    bar_->SetParam(view_->GetHandle());
  }
  RDWnd2DBaseCL::UpDatedataM();
  LoadRecords();
  RD_CATCH("FriendChatRecordWnd::FriendChatRecordWnd")
}

FriendChatRecordWnd::~FriendChatRecordWnd() = default;

void FriendChatRecordWnd::SetVisibleM(bool visible) {
  RD_TRY
  const bool again = visible && !IsVisibleM();
  RDWnd2DBaseCL::SetVisibleM(visible);
  if (again)
    LoadRecords();
  RD_CATCH("FriendChatRecordWnd::SetVisibleM")
}

void FriendChatRecordWnd::LoadRecords() {
  RD_TRY
  if (view_ == nullptr)
    return;
  // Cleared before the player is looked up, so without a player the view is empty and does not
  // keep old text.
  view_->Clear();
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self)
    return;
  const std::string own = self->GetRoleName();
  // Only addresses are collected, so the manager's records must stay in place until the loop below
  // ends. The full count is needed before the first record to show can be chosen.
  std::vector<const FriendChatRecord*> records;
  CFriendChatRecordMgr::GetInstance()->ForEachInConversation(
      own, friendName_, [&records](const FriendChatRecord& record) { records.push_back(&record); });
  // Both texts bounded as one line of the record's size each, cut at a
  // whole character; the stored text unfiltered.
  char header[kLineBytes];
  char text[kLineBytes];
  // Records before the index from FirstKept are left out: with 120 records and a first index of
  // 20, numbers 20 to 119 are shown.
  for (size_t i = FriendChatWnd::FirstKept(records.size(), *view_); i < records.size(); ++i) {
    const FriendChatRecord& record = *records[i];
    const std::string from = record.From();
    // The temporary strings live only until the end of their statement, so their text is copied
    // into the buffers within the same call.
    FormatBounded(header, sizeof header, "%s %s", from.c_str(), Tools::TimeToString(record.time).c_str());
    FormatBounded(text, sizeof text, "%s", FriendChatWnd::ShownText(record).c_str());
    FriendChatWnd::AppendMessage(*view_, header, text, FriendChatWnd::HeaderColour(from, own));
  }
  Tools::SetRichEditScrollBarPos(view_, nullptr, true);
  RD_CATCH("FriendChatRecordWnd::LoadRecords")
}

void FriendChatRecordWnd::View_OnScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(view_, bar_, false);
  RD_CATCH("FriendChatRecordWnd::View_OnScroll")
}

void FriendChatRecordWnd::VScrollBar_OnScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(nullptr, bar_, false);
  RD_CATCH("FriendChatRecordWnd::VScrollBar_OnScroll")
}
