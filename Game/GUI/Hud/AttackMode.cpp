/*
 * Offers the attack modes as a menu of buttons and works out which mode follows the current one.
 * The constructor records each button found with its height, sorted from top to bottom; clicks and
 * ModeAfter both rely on what it set up. NextAttackMode uses the open menu, or a hidden one made
 * for the moment, so stepping follows the order on screen.
 */
#include "Game/GUI/Hud/AttackMode.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "Game/GameToServer/ToolsRequests.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

struct ModeButton {
  const char* name;
  int32_t mode;
};

// In the order the buttons are bound; buttons at one height keep it.
constexpr ModeButton kModeButtons[] = {{"FriendlyAttack", 4}, {"AllAttack", 0},  {"FamilyAttack", 3},
                                       {"PeaceAttack", 1},    {"TeamAttack", 2}, {"AllainAttac", 5},
                                       {"CampAttack", 6}};

} // namespace

AttackMode::AttackMode(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  LoadLayout("AttackMode");
  CalSize();
  for (const ModeButton& b : kModeButtons) {
    auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(b.name));
    if (button == nullptr)
      continue;
    // The mode rides in the button's parameter to the one handler.
    button->SetParam(uint32_t(b.mode));
    button->AddLButtonUpCB(WndEventCB(this, &AttackMode::OnModeButton));
    order_.push_back({b.mode, button->GetPosM().y});
  }
  // Buttons at heights 40, 10 and 40 end as 10, 40, 40, the two equal ones still in table order.
  order_.sort([](const Entry& a, const Entry& b) { return a.y < b.y; }); // stable
  RD_CATCH("AttackMode::AttackMode")
}

AttackMode::~AttackMode() = default;

void AttackMode::OnModeButton(EventDataD event) {
  // The null test comes first because the mode is read from the sender.
  if (event.sender != nullptr && ReleasedInsideSender(event))
    SelectAttackMode(int32_t(event.sender->GetParam()));
}

void AttackMode::SelectAttackMode(int32_t mode) {
  RD_TRY
  Tools::ChangeAttacMode(uint8_t(mode));
  CloseM();
  RD_CATCH("AttackMode::SelectAttackMode")
}

// Wraps at the end: with the order 1, 0, 3, mode 1 gives 0 and mode 3 gives 1. A mode without a
// button gives -1.
int32_t AttackMode::ModeAfter(int32_t current) const {
  for (auto it = order_.begin(); it != order_.end(); ++it) {
    if (it->mode != current)
      continue;
    const auto next = std::next(it);
    return next != order_.end() ? next->mode : order_.front().mode;
  }
  return -1;
}

// Only reports the mode; changing to it is left to the caller. Returns -1 when the player's
// properties or the header panel are not there.
int32_t AttackMode::NextAttackMode() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface();
  PlayerHeaderInfo* header = hud != nullptr ? hud->GetPlayerHeaderInfo() : nullptr;
  if (property == nullptr || header == nullptr)
    return -1;
  AttackMode* menu = header->FindAttackMode();
  // Remembered so that a menu the player has open is not closed below.
  const bool made = menu == nullptr;
  if (made) {
    try {
      menu = new AttackMode("AttackMode", header);
    } catch (...) {
      return -1; // the layout is missing: the toolkit has said so
    }
    // Hidden at once, as it is needed only for its button order.
    menu->SetVisibleM(false);
  }
  const int32_t next = menu->ModeAfter(property->GetProp().attributes[SRoleProp::kAttackModeAttribute]);
  // Closed after ModeAfter has read the order, which belongs to the menu.
  if (made)
    menu->CloseM();
  return next;
  RD_CATCH("AttackMode::NextAttackMode")
}
