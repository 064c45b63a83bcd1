#pragma once
// The chat panel's pop-up channel bar (layout "ChannelBar"): six buttons
// that select nearby, team, family, private, shout and loudspeaker on the
// chat panel that owns it, resetting its input to the channel's mark, and
// then closes. It takes the size of its buttons. The
// chat panel's channel button opens and closes it. Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class ChatWindow;
struct EventDataD;

class ChannelBar : public RDWnd2DBaseCL {
public:
  ChannelBar(const std::string& name, ChatWindow* owner);
  ~ChannelBar() override;

private:
  void OnChannelBtn(const EventDataD& event);

  ChatWindow* m_pOwner;
};
