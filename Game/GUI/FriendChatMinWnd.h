#pragma once
// The minimised private chats at the right edge. A panel of the heads-up display,
// made by GameMainInterface with itself as parent. It has no layout: its
// controls are made in code.
// Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class FriendChatMinWnd : public RDWnd2DBaseCL {
public:
  FriendChatMinWnd(const std::string& name, RDWnd2DBaseCL* parent);
  ~FriendChatMinWnd() override;
};
