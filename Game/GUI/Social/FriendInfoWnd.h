#pragma once
// One player's details beside the friend panel (window and layout
// "FriendInfoWnd", a child of the panel): portrait, name, sex, job,
// family, title, online state, place and team, filled when the chat
// centre's details answer (message 20) comes; it asks for them (message
// 19) when it is made. Its two buttons close it and then open the player's
// private chat window or put "/name " into the chat panel's input; neither
// acts without a name. Draggable, closed by Esc. A control the layout lacks
// is skipped. Game thread only; failures follow the catch-all convention
// ("FriendInfoWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

struct FriendDetailRecord;
class RDWnd2DImageCL;

class FriendInfoWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kPlaceX = 300;
  static constexpr int32_t kPlaceY = 300;

  FriendInfoWnd(const std::string& friendName, const std::string& name, RDWndBaseCL* parent);
  ~FriendInfoWnd() override;

  void SetInfo(const FriendDetailRecord& detail);
  const std::string& GetFriendName() const { return friendName_; }

  void ChatBtn_OnLButtonUp(EventDataD event);
  void PrivateChatBtn_OnLButtonUp(EventDataD event);
  void CloseBtn_OnLButtonUp(EventDataD event);

private:
  void SetChildText(const char* child, const std::string& text);

  std::string friendName_;
  RDWnd2DImageCL* avatar_ = nullptr;
};
