#pragma once
// The minimised private chats at the right edge. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "FriendChatMinWnd".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class FriendChatMinWnd : public RDWnd2DBaseCL {
public:
  FriendChatMinWnd(const std::string& name, RDWnd2DBaseCL* parent);
  ~FriendChatMinWnd() override;
};
