#pragma once
// The attack mode menu: a pop-up child of the own portrait, named
// "AttackMode", from the layout "AttackMode". Each of its buttons stands for
// one mode (AllAttack 0, PeaceAttack 1, TeamAttack 2, FamilyAttack 3,
// FriendlyAttack 4, AllainAttac 5, CampAttack 6); a click asks the game
// server for that mode (3:115, then Lua event 8) and closes the menu. A
// layout without a button leaves its mode out.
//
// The menu's top-to-bottom order is also the order of the attack-mode hot
// key: NextAttackMode gives the mode after the player's current one.
//
// A missing layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <list>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class AttackMode : public RDWnd2DBaseCL {
public:
  struct Entry {
    int32_t mode;
    int32_t y;
  };

  AttackMode(const std::string& name, RDWnd2DBaseCL* parent);
  ~AttackMode() override;

  // Asks for the mode and closes the menu.
  void SelectAttackMode(int32_t mode);
  // The mode after `current` in the menu's order, the first after the
  // last; -1 when `current` has no button.
  int32_t ModeAfter(int32_t current) const;
  // The mode after the local player's current one; -1 without a local
  // player, heads-up display or portrait, or when the current mode has no
  // button. A menu made only to answer is closed again.
  static int32_t NextAttackMode();

  const std::list<Entry>& GetModeOrder() const { return order_; }

private:
  void OnModeButton(EventDataD event);

  std::list<Entry> order_;
};
