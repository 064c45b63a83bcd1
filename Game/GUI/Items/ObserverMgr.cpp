/*
 * Turns a used skill or a change of the role's properties into calls on the registered observers.
 * A skill's table row is looked up once and its values go to each item-use observer; a property
 * change is passed on without data.
 */
#include "Game/GUI/Items/ObserverMgr.h"

#include "Game/Data/Items/GameItemUseObserver.h"
#include "Game/GUI/Items/RolePropertyObsever.h"
#include "data/DBManager/DBManager.h"

ObserverMgr* ObserverMgr::GetInstance() {
  // Never destroyed: windows and slot records may unregister while the
  // process ends.
  static ObserverMgr* const hub = new ObserverMgr;
  return hub;
}

void ObserverMgr::NotifySkillUsed(uint16_t skillId) {
  CDBManager* db = CDBManager::Instance();
  if (db == nullptr || db->GetSkillTable() == nullptr)
    return;
  const SkillRecord* skill = db->FindSkill(skillId);
  if (skill == nullptr || skill->CD == 0)
    return;
  // Read into locals before the walk, so the record is not touched while observers run.
  const uint16_t chain = skill->Chain;
  const uint32_t cd = uint32_t(skill->CD);
  const uint32_t chainCd = uint32_t(skill->ChainCD);
  itemUse_.ForEach([&](GameItemUseObserver& observer) { observer.OnSkillUsed(skillId, chain, cd, chainCd); });
}

void ObserverMgr::NotifyRoleProperty() {
  roleProperty_.ForEach([](RolePropertyObsever& observer) { observer.OnRolePropertyChange(); });
}
