#include "Game/GUI/FriendChatMinWnd.h"

#include "Game/GUI/HudPanelLayout.h"

FriendChatMinWnd::FriendChatMinWnd(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "FriendChatMinWnd");
}

FriendChatMinWnd::~FriendChatMinWnd() = default;
