/*
 * Sets up the family window's pages and keeps a text view and its scroll bar moving together. The
 * FamilyPage constructor loads the layout first, since SetUpView looks for its children there;
 * each derived constructor then names the view and bar it wants. The chat page adds two things:
 * lines written by AddChatLine and a timer that redraws the view.
 */
#include "Game/GUI/Family/FamilyPages.h"

#include <cstring>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/Seams/ChatLine.h"

namespace {

// A chat record's text field up to its first NUL, inside the field.
template <size_t N>
std::string FamilyLineField(const char (&field)[N]) {
  // strnlen stops at the field's end, so a field filled without a NUL gives its N bytes and
  // nothing beyond them.
  return std::string(field, strnlen(field, N));
}

} // namespace

FamilyPage::FamilyPage(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout(name);
  CalSize();
}

FamilyPage::~FamilyPage() = default;

void FamilyPage::SetUpView(const char* viewName, const char* barName) {
  // A child of another type counts as missing, and the pointer stays null; the steps below test
  // each side by itself.
  view_ = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM(viewName));
  bar_ = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM(barName));
  if (view_ != nullptr) {
    view_->SetStyleM(kViewFlags);
    view_->SetEnable(false);
    view_->SetEventHandler2002(WndEventCB(this, &FamilyPage::View_OnScroll));
  }
  if (bar_ != nullptr) {
    bar_->SetRange(0, 100);
    bar_->SetStep(kBarStep);
    bar_->SetEventHandler2100(WndEventCB(this, &FamilyPage::Bar_OnScroll));
  }
  // Needs both sides. The scroll handlers pass the helper only their own side and null for the
  // other, so the partner is known by this handle, not by a pointer.
  if (view_ != nullptr && bar_ != nullptr) {
    view_->SetParam(bar_->GetHandle());
    bar_->SetParam(view_->GetHandle());
  }
  // Comes after the linking, so that the first positioning can reach the bar too.
  if (view_ != nullptr)
    Tools::SetRichEditScrollBarPos(view_, nullptr, true);
}

void FamilyPage::View_OnScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(view_, nullptr, false);
  RD_CATCH("FamilyPage::View_OnScroll")
}

void FamilyPage::Bar_OnScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(nullptr, bar_, true);
  RD_CATCH("FamilyPage::Bar_OnScroll")
}

FamilyMain::FamilyMain(const std::string& name, RDWndBaseCL* parent) : FamilyPage(name, parent) {
  RD_TRY
  if (auto* notice = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("NoticeRE"))) {
    notice->SetEnableM(false);
    notice->SetMultiLine(true);
    notice->SetMaxCharNum(kNoticeChars);
  }
  if (RDWndBaseCL* bar = TryFindChildM("NotiVScrBar"))
    bar->SetVisibleM(false);
  SetUpView("InfoRE", "InfoVScrBar");
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("FamilyMain::FamilyMain")
}

FamilyRelation::FamilyRelation(const std::string& name, RDWndBaseCL* parent) : FamilyPage(name, parent) {
  RD_TRY
  SetUpView("InfoRE", "InfoVScrBar");
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("FamilyRelation::FamilyRelation")
}

FamilyChatWnd::FamilyChatWnd(const std::string& name, RDWndBaseCL* parent) : FamilyPage(name, parent) {
  RD_TRY
  SetUpView("ChatContentRE", "ChatVScrBar");
  // Captured with `this` so that a tick can check that the handle still resolves to this page
  // before OnRefreshTimer runs.
  const uint32_t handle = GetHandle();
  // The page's own address is its timer's id.
  AddTimer(uint32_t(reinterpret_cast<uintptr_t>(this)), kRedrawMs, [this, handle](uint32_t) {
    if (FromHandle(handle) == this)
      OnRefreshTimer();
  });
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("FamilyChatWnd::FamilyChatWnd")
}

// A tick on a hidden page costs only the visibility test; the timer itself keeps running.
void FamilyChatWnd::OnRefreshTimer() {
  RD_TRY
  if (IsVisibleM())
    if (RDWnd2DRichEditCL* view = GetView())
      view->Invalidate();
  RD_CATCH("FamilyChatWnd::OnRefreshTimer")
}

void FamilyChatWnd::AddChatLine(const ChatLine& line) {
  RD_TRY
  RDWnd2DRichEditCL* view = GetView();
  // Without a view the line is dropped; no copy is kept for later.
  if (view == nullptr)
    return;
  const std::string name = FamilyLineField(line.name);
  const std::string text = FamilyLineField(line.text);
  // The default colour belongs to the view, so it is saved here and put back after the line;
  // otherwise this line's colour would carry over to text added later.
  const uint32_t colour = view->GetCurrentColour();
  view->SetDefaultTextColor(name.empty() ? kSystemColour : kSenderColour);
  // The pieces join without a space and EndLine closes them as one line: name "Ann" and text "hi"
  // give "[Ann]hi", an empty name gives just "hi".
  if (!name.empty()) {
    view->AppendString("[");
    view->AppendString(name.c_str());
    view->AppendString("]");
  }
  view->AppendString(text.c_str());
  view->EndLine(true);
  view->SetDefaultTextColor(colour);
  Tools::SetRichEditScrollBarPos(view, nullptr, true);
  RD_CATCH("FamilyChatWnd::AddChatLine")
}
