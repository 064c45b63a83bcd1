/*
 * Shows one member's details in seven read-only edits. The constructor looks the edits up once and
 * SetMember fills them by index: three texts, three numbers and a date. Closing only hides the
 * window, so the next SetMember shows the same object again.
 */
#include "Game/GUI/Family/FamilyMemberInfoWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"

FamilyMemberInfoWnd::FamilyMemberInfoWnd(const std::string& name, RDWndBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  for (int32_t i = 0; i < kEditCount; ++i) {
    auto* edit = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Edit" + std::to_string(i)));
    if (edit != nullptr)
      edit->SetCanEdit(false);
    // A missing edit is stored as null to keep each index equal to the number in the name: without
    // "Edit2", edits_[3] is still "Edit3".
    edits_.push_back(edit);
  }
  if (RDWnd2DBaseCL* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &FamilyMemberInfoWnd::Close_OnLButtonUp));
  RD_CATCH("FamilyMemberInfoWnd::FamilyMemberInfoWnd")
}

FamilyMemberInfoWnd::~FamilyMemberInfoWnd() = default;

void FamilyMemberInfoWnd::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    SetVisibleM(false);
  RD_CATCH("FamilyMemberInfoWnd::Close_OnLButtonUp")
}

void FamilyMemberInfoWnd::SetMember(const FamilyMemberInfo& member) {
  RD_TRY
  SetVisibleM(true);
  // A name filling its field without an end shows its first 31 bytes,
  // whole characters only.
  const size_t length = strnlen(member.name, sizeof member.name - 1);
  const std::string name(member.name, SafeCutLength(member.name, length));
  // An int takes at most 11 characters, so the text with its suffix fits.
  char level[32];
  std::snprintf(level, sizeof level, "%d级", int32_t(member.level));
  // The order must follow "Edit0" to "Edit2", as the loop below pairs text and edit by index.
  const std::string texts[3] = {name, level, CFamilyDataMgr::GetInstance()->GetTitleName(member.titleIndex)};
  for (size_t i = 0; i < 3; ++i)
    if (edits_[i] != nullptr)
      edits_[i]->SetTextM(texts[i]);
  const uint32_t numbers[3] = {member.f7, member.f8, member.f9};
  for (size_t i = 0; i < 3; ++i)
    if (edits_[3 + i] != nullptr)
      edits_[3 + i]->SetInt(int32_t(numbers[i]));
  if (edits_[6] != nullptr)
    edits_[6]->SetTextM(Tools::TimeToStringFmt(int64_t(member.time), "%Y-%m-%d"));
  RD_CATCH("FamilyMemberInfoWnd::SetMember")
}
