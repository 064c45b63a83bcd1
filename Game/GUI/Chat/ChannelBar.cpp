/*
 * Wires the bar's buttons to the chat panel that owns it. One handler serves every button, telling
 * them apart by the channel number stored as the button's parameter.
 */
#include "Game/GUI/Chat/ChannelBar.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/GameNameTables.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/HudPanelLayout.h"

ChannelBar::ChannelBar(const std::string& name, ChatWindow* owner) : RDWnd2DBaseCL(name, owner, 0), m_pOwner(owner) {
  RD_TRY
  LoadHudPanelLayout(this, "ChannelBar");
  CalSize();
  for (const GameNames::ChannelBarButton& b : GameNames::kChannelBarButtons)
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(b.name))) {
      // OnChannelBtn reads this number back from the event's sender.
      button->SetParam(uint32_t(b.channel));
      button->AddLButtonUpCB(WndEventCB(this, &ChannelBar::OnChannelBtn));
    }
  RD_CATCH("ChannelBar::ChannelBar")
}

ChannelBar::~ChannelBar() = default;

void ChannelBar::OnChannelBtn(const EventDataD& event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  // `true` replaces the typed text with the channel's mark.
  m_pOwner->SetCurSelChannel(int(event.sender->GetParam()), true);
  // A choice made, the bar has done its work.
  CloseM();
  RD_CATCH("ChannelBar::OnChannelBtn")
}
