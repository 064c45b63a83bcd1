// The item sounds of a role (pick up, put down, use, drop, sale) and the
// swing and hit sounds of physical attacks, chosen from the weapon.
#include <string>

#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/RoleCL.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr const char* kEventFolder = "Sound/Events/";
constexpr const char* kItemFolder = "Sound/Item/";
constexpr const char* kCharacterFolder = "Sound/Character/";

// The event path of a sound name from a table: none for "" and "0".
std::string ItemSoundPath(const char* folder, std::string_view name) {
  if (name.empty() || name == "0")
    return std::string();
  return std::string(folder).append(name);
}

} // namespace

void RoleCL::PlayItemSound(int32_t kind, const ItemRecord* item, uint32_t attackerLo, uint32_t attackerHi) {
  RD_TRY
  std::string path;
  switch (kind) {
  case 0: path = std::string(kEventFolder) + "chushouwupin"; break;
  // The item's own sounds: without an item there is nothing to play.
  case 3:
    if (item)
      path = ItemSoundPath(kItemFolder, RecordFieldText(item->FangXiaSound));
    break;
  case 4:
    if (item)
      path = ItemSoundPath(kItemFolder, RecordFieldText(item->ShiYongSound));
    break;
  case 5:
    if (item)
      path = ItemSoundPath(kItemFolder, RecordFieldText(item->DiaoLuoSound));
    break;
  case 6:
  case 7:
    path = item ? ItemSoundPath(kCharacterFolder, RecordFieldText(item->CutSound))
                : std::string(kCharacterFolder) + "quantou_huiwu";
    break;
  case 8: {
    const uint64_t attackerId = uint64_t(attackerHi) << 32 | attackerLo;
    if (attackerId == 0)
      break;
    RDSmartPtr<RoleCL> attacker = GameSence::Instance()->GetRoleByID(attackerId);
    if (!attacker || attacker->GetRoleType() != kRoleTypePlayer)
      break; // monsters and unknown attackers make no hit sound
    const CRoleProperty* property = attacker->GetProperty();
    const uint16_t weapon = property ? property->GetProp().weaponItemId : 0;
    const ItemRecord* row = weapon != 0 ? CDBManager::Instance()->FindItem(weapon) : nullptr;
    path = row ? ItemSoundPath(kCharacterFolder, RecordFieldText(row->HitSound))
               : std::string(kCharacterFolder) + "quantou_mingzhong";
    break;
  }
  default:
    if (kind < 8 && item) // 1, 2 and the other kinds: the pick-up sound
      path = ItemSoundPath(kItemFolder, RecordFieldText(item->NaQiSound));
    break;
  }
  if (!path.empty())
    PlayRoleSound(path);
  RD_CATCH("RoleCL::PlayItemSound")
}

void RoleCL::PlayPhyAttacSound() {
  RD_TRY
  const uint16_t weapon = m_property ? m_property->GetProp().weaponItemId : 0;
  if (const ItemRecord* row = weapon != 0 ? CDBManager::Instance()->FindItem(weapon) : nullptr)
    PlayItemSound(6, row, 0, 0);
  else
    PlayItemSound(7, nullptr, 0, 0);
  RD_CATCH("RoleCL::PlayPhyAttacSound")
}
