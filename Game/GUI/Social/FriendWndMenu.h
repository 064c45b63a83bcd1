#pragma once
// The friend panel's menu on a listed name (a top pop-up menu without a
// parent, made and freed by its FriendWindow). Eight items, each drawn with
// image 1901300008; the panel shows the ones a page and a name allow. Each
// acts on the name of the selected row of the panel's current page, and
// does nothing while none is selected:
//   0 "信 件"    the private chat (as a double click opens it)
//   1 "添加好友"  a friend request (the friend store)
//   2 "设为私聊"  "/name " into the chat panel's input
//   3 "查看资料"  the details panel beside the friend panel
//   4 "移除名单", 5 "删除好友"  the name off the blacklist / the friends
//                (message 17, relation 0)
//   6 "邀请入队"  a team invitation (the team store)
//   7 "加为仇人"  onto the blacklist (the friend store)
// Game thread only; failures follow the catch-all convention
// ("FriendWndMenu::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"

class FriendWindow;

class FriendWndMenu : public RDWnd2DPopupMenuCL {
public:
  enum Item : int32_t {
    kChat = 0,
    kAddFriend = 1,
    kWhisper = 2,
    kDetails = 3,
    kRemoveBlack = 4,
    kRemoveFriend = 5,
    kInviteTeam = 6,
    kBlackList = 7,
    kItemCount = 8,
  };
  static constexpr int32_t kItemImage = 1901300008;

  FriendWndMenu(const std::string& name, FriendWindow* window);
  ~FriendWndMenu() override;

  void OnMenuItem(EventDataD event);
  // What choosing the item does.
  void RunItem(int32_t id);

private:
  uint32_t windowHandle_ = 0;
  FriendWindow* window_ = nullptr;
};
