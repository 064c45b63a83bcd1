#pragma once
// The member page's menu on a member's name (a top pop-up menu without a
// parent, made and freed by its FamilyMemberWnd). Six items, each drawn
// with image 1900340224:
//   0 "加为好友"      a friend request
//   1 "邀请入队"      a team invitation
//   2 "发送密语"      "/name " into the chat panel's input
//   3 "复制姓名"      the name onto the clipboard
//   4 "加入仇人列表"  onto the blacklist
//   5 "查看资料"      the player's details asked of the game server (not
//                     for the player himself)
// A choice acts on the member chosen on the open family window's member
// page, and does nothing without that window, that page or a member.
// Game thread only; failures follow the catch-all convention
// ("FamilyMemberWndMenu::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"

class FamilyMemberWndMenu : public RDWnd2DPopupMenuCL {
public:
  enum Item : int32_t {
    kAddFriend = 0,
    kInviteTeam = 1,
    kPrivateChat = 2,
    kCopyName = 3,
    kAddToEnemyList = 4,
    kViewInfo = 5,
    kItemCount = 6,
  };
  static constexpr int32_t kItemImage = 1900340224;

  explicit FamilyMemberWndMenu(const std::string& name);
  ~FamilyMemberWndMenu() override;

  void OnMenuItem(EventDataD event);
  // What choosing the item does.
  void RunItem(int32_t id);
};
