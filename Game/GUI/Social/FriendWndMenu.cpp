/*
 * Fills a pop-up menu with a fixed table of items and runs the chosen one against the friend panel
 * that made it. An item's id arrives in the event's p1 and goes through OnMenuItem to RunItem,
 * which checks that the panel still exists, reads its selected name at that moment, and hands the
 * name to the panel or to NameMenuActions.
 */
#include "Game/GUI/Social/FriendWndMenu.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Social/FriendWindow.h"
#include "Game/GUI/Social/NameMenuActions.h"

namespace {

struct FriendMenuItem {
  int32_t id;
  const char* text;
};

// Sets the order in which items are added. RunItem goes by id, not position, so rows may move, but
// each of the kItemCount entries needs a text.
constexpr FriendMenuItem kFriendMenuItems[FriendWndMenu::kItemCount] = {
    {FriendWndMenu::kChat, "信 件"},           {FriendWndMenu::kAddFriend, "添加好友"},
    {FriendWndMenu::kWhisper, "设为私聊"},     {FriendWndMenu::kDetails, "查看资料"},
    {FriendWndMenu::kRemoveBlack, "移除名单"}, {FriendWndMenu::kRemoveFriend, "删除好友"},
    {FriendWndMenu::kInviteTeam, "邀请入队"},  {FriendWndMenu::kBlackList, "加为仇人"},
};

} // namespace

// The handle is kept beside the pointer so that RunItem can tell a live panel from a dangling
// pointer without dereferencing it.
FriendWndMenu::FriendWndMenu(const std::string& name, FriendWindow* window)
    : RDWnd2DPopupMenuCL(name, nullptr), windowHandle_(window != nullptr ? window->GetHandle() : 0), window_(window) {
  for (const FriendMenuItem& item : kFriendMenuItems)
    AddItem(item.id, item.text, 0, -1, kItemImage);
  SetEventHandler1800(WndEventCB(this, &FriendWndMenu::OnMenuItem));
}

FriendWndMenu::~FriendWndMenu() = default;

void FriendWndMenu::OnMenuItem(EventDataD event) { RunItem(event.p1); }

void FriendWndMenu::RunItem(int32_t id) {
  RD_TRY
  // The panel may have gone while the menu stayed up.
  if (window_ == nullptr || FromHandle(windowHandle_) != window_)
    return;
  // The actions below may open windows or refill the lists: the name is
  // taken first.
  const std::string name = window_->GetSelectedName();
  if (name.empty())
    return;
  switch (id) {
  case kChat: window_->OpenPrivateChat(name); break;
  case kAddFriend: NameMenuActions::AddFriend(name); break;
  case kWhisper: NameMenuActions::Whisper(name); break;
  case kDetails: window_->ShowInfoPanel(name); break;
  // Both removals send the same request; the panel works out nothing from which of the two was
  // chosen.
  case kRemoveBlack:
  case kRemoveFriend: window_->DeleteFriend(true, name, 0); break;
  case kInviteTeam: NameMenuActions::InviteToTeam(name); break;
  case kBlackList: NameMenuActions::BlackList(name); break;
  default: break;
  }
  RD_CATCH("FriendWndMenu::RunItem")
}
