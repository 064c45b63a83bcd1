/*
 * Switches one window between four pages and keeps its level and name texts up to date. The
 * constructor makes the pages as children but stores only their handles, so a page is looked up
 * again at each use and may be gone by then. A click on a tab takes three steps: mark the tab,
 * hide the pages, show the one wanted. Property changes arrive through the observer hub, where the
 * window stays registered from its constructor to its destructor. Closing first tells the
 * equipment page not to reopen the window, then closes the pages and last the window.
 */
#include "Game/GUI/Role/RoleGUI.h"

#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Role/PlayerTitle.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Game/GUI/Role/RoleOther.h"
#include "Game/GUI/Role/RolePropertyGUI.h"
#include "Game/GUI/Role/RoleStatus.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

// The tabs, by page index.
constexpr const char* kRoleTabs[RoleGUI::kPageCount] = {"RoleStatusPage", "RolePropertyPage", "RoleTitlePage",
                                                        "RoleOtherPage"};
// The same attribute index as the level index in the RolePage helpers; the two have to agree.
constexpr int32_t kRoleLevelAttribute = 0;

} // namespace

RoleGUI::RoleGUI(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  // In the order of kRoleTabs, because one index picks both the tab's name and its handler.
  void (RoleGUI::*const tabHandlers[kPageCount])(EventDataD) = {
      &RoleGUI::RoleStatus_OnLButtonUp, &RoleGUI::RoleProperty_OnLButtonUp, &RoleGUI::RoleTitle_OnLButtonUp,
      &RoleGUI::RoleOther_OnLButtonUp};
  for (int32_t i = 0; i < kPageCount; ++i)
    if (auto* tab = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(kRoleTabs[i])))
      tab->AddLButtonUpCB(WndEventCB(this, tabHandlers[i]));
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &RoleGUI::Close_OnLButtonUp));

  // Indexed by the Page values, so that made[i], pages_[i] and kRoleTabs[i] mean the same page.
  RDWnd2DBaseCL* made[kPageCount] = {};
  made[kStatusPage] = new RoleStatus("RoleStatus", this);
  made[kPropertyPage] = new RolePropertyGUI("RolePropertyGUI", this);
  made[kTitlePage] = new PlayerTitle("PlayerTitle", this);
  made[kOtherPage] = new RoleOther("RoleOther", this);
  for (int32_t i = 0; i < kPageCount; ++i) {
    // A handle instead of a pointer, since a page can be closed while this window still exists.
    pages_[size_t(i)] = made[i]->GetHandle();
    made[i]->SetVisibleM(false);
    made[i]->SetPosM(0, kPageTop);
  }
  // Marking a tab and showing a page are separate states. OnActivePage changes only the tabs and
  // activePage_, so each switch needs the hide and show calls as well.
  OnActivePage(kPropertyPage);
  HideAllChildDlg();
  ShowPage(kPropertyPage);
  // Fills the texts at once instead of leaving them blank until the first property notice.
  UpdataRoleProperty();
  RD_CATCH("RoleGUI::RoleGUI")
}

RoleGUI::~RoleGUI() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  // Undoes the constructor's registration, so that no later notice reaches a destroyed window.
  ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this);
  RD_CATCH_IN_DESTRUCTOR("RoleGUI::~RoleGUI")
}

// Gives null for an index outside 0 to 3 as well as for a page that is gone, so callers have to
// test the result.
RDWnd2DBaseCL* RoleGUI::GetPage(int32_t index) const {
  if (index < 0 || index >= kPageCount)
    return nullptr;
  return dynamic_cast<RDWnd2DBaseCL*>(FromHandle(pages_[size_t(index)]));
}

PlayerTitle* RoleGUI::GetPlayerTitle() const { return dynamic_cast<PlayerTitle*>(GetPage(kTitlePage)); }

void RoleGUI::OnActivePage(int32_t index) {
  RD_TRY
  if (index < 0 || index >= kPageCount)
    return;
  // Stored before the tabs are looked up, so GetActivePage is right even if the layout lacks a tab
  // button.
  activePage_ = index;
  for (int32_t i = 0; i < kPageCount; ++i)
    if (auto* tab = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(kRoleTabs[i])))
      tab->SetIsActivePageBtn(i == index);
  RD_CATCH("RoleGUI::OnActivePage")
}

void RoleGUI::HideAllChildDlg() {
  RD_TRY
  for (int32_t i = 0; i < kPageCount; ++i)
    if (RDWnd2DBaseCL* page = GetPage(i))
      page->SetVisibleM(false);
  RD_CATCH("RoleGUI::HideAllChildDlg")
}

void RoleGUI::ShowPage(int32_t index) {
  if (RDWnd2DBaseCL* page = GetPage(index))
    page->SetVisibleM(true);
}

void RoleGUI::UpdataRoleProperty() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  // Kept in a smart pointer for the whole method, because property is reached through the player.
  // If the scene, the player or the property is null, the texts keep what they showed.
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  if (property == nullptr)
    return;
  if (RDWndBaseCL* level = TryFindChildM("RoleLevel")) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", property->GetProp().attributes[kRoleLevelAttribute]);
    level->SetTextM(text);
  }
  if (RDWndBaseCL* roleName = TryFindChildM("RoleName"))
    roleName->SetTextM(self->GetRoleName());
  RD_CATCH("RoleGUI::UpdataRoleProperty")
}

void RoleGUI::DrawPostM(ICanvas* canvas) {
  if (canvas != nullptr)
    canvas->SetTextOutlineColour(kPlainOutline);
}

// ---- tabs ----

void RoleGUI::RoleStatus_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  OnActivePage(kStatusPage);
  // Hiding has to come before showing: HideAllChildDlg hides the wanted page too, and the other
  // order would leave the window without a page.
  HideAllChildDlg();
  ShowPage(kStatusPage);
  RD_CATCH("RoleGUI::RoleStatus_OnLButtonUp")
}

void RoleGUI::RoleProperty_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  OnActivePage(kPropertyPage);
  HideAllChildDlg();
  ShowPage(kPropertyPage);
  RD_CATCH("RoleGUI::RoleProperty_OnLButtonUp")
}

void RoleGUI::RoleTitle_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  OnActivePage(kTitlePage);
  HideAllChildDlg();
  ShowPage(kTitlePage);
  RD_CATCH("RoleGUI::RoleTitle_OnLButtonUp")
}

void RoleGUI::RoleOther_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  OnActivePage(kOtherPage);
  HideAllChildDlg();
  ShowPage(kOtherPage);
  RD_CATCH("RoleGUI::RoleOther_OnLButtonUp")
}

void RoleGUI::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The equipment page opens the window again only on "ShowRoleGUI".
  if (RoleEquiment* equipment = GUIFormManager::GetInstance()->GetRoleEquiment())
    equipment->SetShowRoleGUIFlag(0);
  // Taken before the closing starts, for the test after CloseM whether this window still exists.
  const uint32_t self = GetHandle();
  for (const int32_t index : {kStatusPage, kTitlePage, kOtherPage, kPropertyPage}) {
    if (RDWnd2DBaseCL* page = GetPage(index))
      page->CloseM();
    RDWnd2DBaseCL::UpDatedataM();
  }
  CloseM();
  // The last update runs only if the handle still leads to this same object.
  if (FromHandle(self) == this)
    RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("RoleGUI::Close_OnLButtonUp")
}
