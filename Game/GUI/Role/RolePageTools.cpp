/*
 * Reads the local player's record, finds the table row that belongs to it and sets how much of a
 * bar's image shows. The lookups report a missing link as null instead of failing, so pages test
 * the pointers before use.
 */
#include "Game/GUI/Role/RolePageTools.h"

#include <algorithm>

#include "GUI/src/RDWnd2DImageCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"

namespace RolePage {

namespace {
constexpr int kLevelAttribute = 0, kJobAttribute = 1;
constexpr int kExperienceExt = 0;
} // namespace

const SRoleProp* LocalProperty() {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  // Points into the player's own record, while the smart pointer that led there ends with this
  // call. Use the result at once and don't store it.
  return property != nullptr ? &property->GetProp() : nullptr;
}

const RoleRecord* RoleRow(const SRoleProp& prop) {
  DBTable* roles = CDBManager::Instance()->GetRoleTable();
  return roles != nullptr
             ? roles->FindByKeys<RoleRecord>(prop.attributes[kLevelAttribute], prop.attributes[kJobAttribute])
             : nullptr;
}

uint64_t Experience(const SRoleProp& prop) { return uint64_t(prop.extAttributes[kExperienceExt]); }

void SetBar(RDWnd2DImageCL* bar, double value, double maximum) {
  if (bar == nullptr)
    return;
  // A maximum of 0 (from the server, or a level that needs nothing) would
  // divide by zero: the bar stays empty.
  const double share = maximum > 0 ? std::clamp(value / maximum, 0.0, 1.0) : 0.0;
  // For example, 30 of 120 shows the left quarter, 150 of 120 is held at 1 and a negative value at
  // 0.
  bar->SetShowRate(0.0f, float(share), 0.0f, 1.0f);
}

} // namespace RolePage
