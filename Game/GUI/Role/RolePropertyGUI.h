#pragma once
// The role window's property page (layout "RolePropertyGUI"): hit points,
// mana, the weights, hand power, hit, dodge, critical hit, the attack and
// defence ranges and luck as display-only edits, and the bars of hit
// points, mana, the worn and the bag weight and the experience of the
// level, each with its figures as the bar's tip. A bar whose maximum is 0
// (or a level that needs no experience) is empty.
//
// Observes the local role's properties. Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class RolePropertyGUI : public RDWnd2DBaseCL, public RolePropertyObsever {
public:
  RolePropertyGUI(const std::string& name, RDWnd2DBaseCL* parent);
  ~RolePropertyGUI() override;

  void OnRolePropertyChange() override { UpdataRoleProperty(); }
  // Nothing without a local player.
  void UpdataRoleProperty();
};
