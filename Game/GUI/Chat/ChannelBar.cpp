#include "Game/GUI/Chat/ChannelBar.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/HudPanelLayout.h"

namespace {
struct ChannelBarButton {
  const char* name;
  int channel;
};
constexpr ChannelBarButton kChannelBarButtons[] = {
    {"ChannelBar_CurBtn", 1},     {"ChannelBar_TeamBtn", 2},  {"ChannelBar_FamilyBtn", 3},
    {"ChannelBar_PrivacyBtn", 7}, {"ChannelBar_WorldBtn", 4}, {"ChannelBar_SpeakerBtn", 5},
};
} // namespace

ChannelBar::ChannelBar(const std::string& name, ChatWindow* owner) : RDWnd2DBaseCL(name, owner, 0), m_pOwner(owner) {
  LoadHudPanelLayout(this, "ChannelBar");
  for (const ChannelBarButton& b : kChannelBarButtons)
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(b.name))) {
      button->SetParam(uint32_t(b.channel));
      button->AddLButtonUpCB(WndEventCB(this, &ChannelBar::OnChannelBtn));
    }
}

ChannelBar::~ChannelBar() = default;

void ChannelBar::OnChannelBtn(const EventDataD& event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  m_pOwner->SetCurSelChannel(int(event.sender->GetParam()), true);
  RD_CATCH("ChannelBar::OnChannelBtn")
}
