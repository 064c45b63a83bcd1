/*
 * Builds a pop-up menu from one fixed table and turns the id of the item picked into a call on the
 * family window's member page. The constructor adds the rows and binds the event; OnMenuItem takes
 * the id out of the event and hands it to RunItem. The menu holds no member of its own: the choice
 * stays with the page, which is looked up afresh at each pick.
 */
#include "Game/GUI/Family/FamilyMemberWndMenu.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyWnd.h"

namespace {

struct FamilyMenuItem {
  int32_t id;
  const char* text;
};

// The size is fixed at kItemCount: a seventh row fails to compile, but a missing one would become
// an item with id 0, which is kAddFriend, and a null text.
constexpr FamilyMenuItem kFamilyMenuItems[FamilyMemberWndMenu::kItemCount] = {
    {FamilyMemberWndMenu::kAddFriend, "加为好友"},          {FamilyMemberWndMenu::kInviteTeam, "邀请入队"},
    {FamilyMemberWndMenu::kPrivateChat, "发送密语"},        {FamilyMemberWndMenu::kCopyName, "复制姓名"},
    {FamilyMemberWndMenu::kAddToEnemyList, "加入仇人列表"}, {FamilyMemberWndMenu::kViewInfo, "查看资料"},
};

} // namespace

FamilyMemberWndMenu::FamilyMemberWndMenu(const std::string& name) : RDWnd2DPopupMenuCL(name, nullptr) {
  for (const FamilyMenuItem& item : kFamilyMenuItems)
    AddItem(item.id, item.text, 0, -1, kItemImage);
  SetEventHandler1800(WndEventCB(this, &FamilyMemberWndMenu::OnMenuItem));
}

FamilyMemberWndMenu::~FamilyMemberWndMenu() = default;

void FamilyMemberWndMenu::OnMenuItem(EventDataD event) { RunItem(event.p1); }

void FamilyMemberWndMenu::RunItem(int32_t id) {
  RD_TRY
  // The family window may have closed while the menu stayed up.
  FamilyWnd* family = GUIFormManager::GetInstance()->GetFamilyWnd();
  FamilyMemberWnd* page = family != nullptr ? family->GetFamilyMemberWnd() : nullptr;
  // Also null when the store's page no longer holds the member, so a late pick does nothing.
  if (page == nullptr || page->GetSelectedMember() == nullptr)
    return;
  switch (id) {
  case kAddFriend: page->Menu_AddFriend(); break;
  case kInviteTeam: page->Menu_InviteTeam(); break;
  case kPrivateChat: page->Menu_PrivateChat(); break;
  case kCopyName: page->Menu_CopyName(); break;
  case kAddToEnemyList: page->Menu_AddToEnemyList(); break;
  case kViewInfo: page->Menu_ViewInfo(); break;
  default: break;
  }
  RD_CATCH("FamilyMemberWndMenu::RunItem")
}
