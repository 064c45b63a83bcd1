#pragma once
// The role window's status page (layout "RoleStatus", on its own picture):
// the job's name ("Edit0"), attribute 52 ("Edit1"), the recovery of hit
// points, mana and poison ("Edit4" to "Edit6") as bonuses over the Role row
// of the level and job, attributes 110 and 109 as signed percents ("Edit7",
// "Edit8"), attributes 34 to 43 ("Edit9" to "Edit18") and the experience of
// the level ("Edit2", "<experience> / <needed>"). Without the Role row the
// page changes nothing; a row value of 0 gives a bonus of "+0%".
//
// Observes the local role's properties. Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <cstdint>
#include <string>

#include "Game/GUI/Items/RolePropertyObsever.h"
#include "Game/GUI/Role/RoleImagePage.h"

class RoleStatus : public RoleImagePage, public RolePropertyObsever {
public:
  static constexpr uint32_t kOutlineColour = 0x1EFFFFFFu;
  static constexpr uint32_t kPlainOutline = 0xFF000000u;

  RoleStatus(const std::string& name, RDWnd2DBaseCL* parent);
  ~RoleStatus() override;

  bool DrawM(ICanvas* canvas) override;
  void DrawPostM(ICanvas* canvas) override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }
  void UpdataRoleProperty();

  // "+<g>%" or "-<|g|>%" of g = value x 100 / base - 100, truncated; "+0%"
  // for a base of 0.
  static std::string Bonus(double value, double base);
  // "+<v>%" or "-<-v>%".
  static std::string SignedPercent(int64_t value);
};
