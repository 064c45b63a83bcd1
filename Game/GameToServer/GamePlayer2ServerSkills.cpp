// GamePlayer2Server: the local player's skills, extended attributes and the
// inspection of a player.
#include <algorithm>
#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Game/GameToServer/GamePlayer2Server.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/SkillRecords.h"

namespace {

// Both counts bound the loops in RebindFamily, which walks every bar slot and every shortcut key
// from index 0.
constexpr int kSkillBarSlots = 10;
constexpr int kSkillShortcutKeys = 16;
// A bar slot's value is read as a skill id only when the slot reports this kind; slots of another
// kind pass through RebindFamily untouched.
constexpr uint8_t kQuickBarSkill = 2;
constexpr int kSoundSale = 0;
// These are compared with the top four bits of a role id, which the handler gets by shifting right
// by 60: 0x2000000000000005 gives 2, a monster.
constexpr uint64_t kExtIdPlayer = 0;
constexpr uint64_t kExtIdMonster = 2;
constexpr uint32_t kSwitchLineColour = 0xFFFFFFFFu;
constexpr uint32_t kSwitchLineColour2 = 0xFFD10108u;

WindowManagerSeam& SkillWindows() { return Seams::WindowManager(); }

RDSmartPtr<CPlayerSelf> LocalPlayer() { return GameSence::Instance()->GetPlayerSelf(); }

const SkillRecord* SkillRow(uint16_t skillId) { return CDBManager::Instance()->FindSkill(skillId); }

// The skill window rebuilds its book when it is open.
void RebuildSkillBook() {
  if (RoleSkill* window = SkillWindows().GUIFormManager_GetRoleSkill())
    SkillWindows().RoleSkill_UpdataSkill(window);
}

// The family of a bound skill, 0 for none or an unknown skill.
uint16_t FamilyOf(uint16_t skillId) {
  // Id 0 is tested before the lookup, so an empty binding never reaches the skill table.
  const SkillRecord* row = skillId != 0 ? SkillRow(skillId) : nullptr;
  return row ? row->Linkage : 0;
}

// The quick-bar skill slots and the shortcut keys holding a skill of the
// family take the new skill. A family of 0 is none: nothing is rebound.
void RebindFamily(uint16_t family, uint16_t skillId) {
  // FamilyOf gives 0 for an empty key and for an unknown skill alike. Without this return a new
  // skill of family 0 would match all of those and fill every empty shortcut key.
  if (family == 0)
    return;
  WindowManagerSeam& windows = SkillWindows();
  for (int slot = 0; slot < kSkillBarSlots; ++slot) {
    uint8_t kind = 0;
    uint16_t value = 0;
    uint64_t id = 0;
    // Slots already holding the new skill are skipped. The slot's own id is read here and written
    // back unchanged with the new skill.
    if (windows.ItemGUIDataStore_GetQuickBarSlot(slot, kind, value, id) && kind == kQuickBarSkill && value != skillId &&
        FamilyOf(value) == family)
      windows.ItemGUIDataStore_SetQuickBarSlot(slot, kQuickBarSkill, skillId, id);
  }
  // The setter takes the whole key set, so all 16 are copied first, changed in the copy and
  // written back once, and only when at least one differs.
  std::vector<uint16_t> keys(kSkillShortcutKeys);
  bool changed = false;
  for (int i = 0; i < kSkillShortcutKeys; ++i) {
    keys[i] = Seams::State().ItemGUIDataStore_GetShortcutData(i);
    if (keys[i] != skillId && FamilyOf(keys[i]) == family) {
      keys[i] = skillId;
      changed = true;
    }
  }
  if (changed)
    windows.ItemGUIDataStore_SetShortcutKeys(keys);
}

// The kind is matched against a skill row's NormalAttackType. A kind without an entry gets neither
// a message line nor a switch flag in OnRecv_SkillSwitchAck.
struct SwitchText {
  int32_t kind;
  const char* on;
  const char* off;
};
constexpr SwitchText kSwitchTexts[] = {
    {2, "开启攻心斩", "关闭攻心斩"},
    {3, "开启风刺剑法", "关闭风刺剑法"},
    {4, "开启月弧弯刀", "关闭月弧弯刀"},
};

} // namespace

void GamePlayer2Server::OnRecv_RoleAttrExtNtf(const RoleAttrExtNtf* m) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  const uint64_t kind = m->roleId >> 60;
  // Ids and values are parallel arrays with their own counts, so only complete pairs are read: 5
  // ids with 3 values give 3 pairs.
  const int count = std::min(m->attributeIdsCarried(), m->attributeValuesCarried());
  // A role id of 0 also has kind 0, hence the second test. It then fails the monster test too, and
  // the message does nothing.
  if (kind == kExtIdPlayer && m->roleId != 0) {
    // Of the players, only the local player keeps extended attributes.
    if (m->roleId != scene->GetPlayerSelfID())
      return;
    RDSmartPtr<RoleCL> self = scene->GetPlayerSelfAsRole();
    if (!self || !self->GetProperty())
      return;
    SRoleProp& prop = self->GetProperty()->GetProp();
    // Read once, so one value holds for the whole batch: while it is set, gold changes are stored
    // without a sound.
    const bool entering = ClientEnvCL::Instance().entering != 0;
    for (int i = 0; i < count; ++i) {
      const uint16_t index = m->attributeIds[i];
      // An index outside the property array is skipped by itself; the pairs after it are still
      // applied.
      if (index >= SRoleProp::kExtAttributeCount)
        continue;
      const auto value = static_cast<int64_t>(static_cast<uint64_t>(m->attributeValues[i]));
      // The money sound when the gold or bound gold changes in play.
      if ((index == 4 || index == 5) && !entering && prop.extAttributes[index] != value)
        self->PlayItemSound(kSoundSale, nullptr, 0, 0);
      // Stored after the sound test, which has to compare the new value with the old one.
      prop.extAttributes[index] = value;
    }
    // Observers are told once, after all pairs are in place, so they never see half a batch.
    Seams::ItemWindows().ObserverMgr_NotifyRoleProperty();
  } else if (kind == kExtIdMonster) {
    RDSmartPtr<CMonster> monster = scene->GetMonster(m->roleId);
    if (!monster || !monster->GetProperty())
      return;
    SRoleProp& prop = monster->GetProperty()->GetProp();
    // A monster takes the same index check, but its changes play no sound and notify no observer.
    for (int i = 0; i < count; ++i)
      if (m->attributeIds[i] < SRoleProp::kExtAttributeCount)
        prop.extAttributes[m->attributeIds[i]] = static_cast<int64_t>(static_cast<uint64_t>(m->attributeValues[i]));
  }
  RD_CATCH("GamePlayer2Server::OnRecv_RoleAttrExtNtf")
}

// Each skill is appended to the list, announced to Lua and then bound to the slots of its family.
// The switch flags and the skill book depend on the whole list, so they are refreshed once after
// the loop.
void GamePlayer2Server::OnRecv_SkillAddAck(const SkillAddAck* m) {
  RD_TRY
  if (!CDBManager::Instance()->GetSkillTable())
    return;
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  if (!self)
    return;
  const int count = m->skillsCarried();
  for (int i = 0; i < count; ++i) {
    const SkillEntry& e = m->skills[i];
    LearnedSkill learned;
    learned.skillId = e.skillId;
    // A skill the table lacks gets family 0: it is still listed and announced, but RebindFamily
    // leaves the bar and keys as they are.
    learned.linkage = FamilyOf(e.skillId);
    learned.level = e.f2;
    learned.proficiency = e.f3;
    learned.switchWord = static_cast<int32_t>(e.f4);
    self->GetSkillList()->push_back(learned);
    FireLuaEventWithParams(LuaEvent::kSkillAdded, LuaEventValue::Word(e.skillId));
    // With a bar slot holding a skill of linkage 7, a newly added skill of linkage 7 takes over
    // that slot.
    RebindFamily(learned.linkage, e.skillId);
  }
  self->UpdateSwitchSkillFlags();
  RebuildSkillBook();
  RD_CATCH("GamePlayer2Server::OnRecv_SkillAddAck")
}

void GamePlayer2Server::OnRecv_SkillDestroyAck(const SkillDestroyAck* m) {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  if (!self)
    return;
  // Drops every entry with this id. An id that is not in the list removes nothing, and the flags
  // and the book are refreshed all the same.
  self->GetSkillList()->remove_if([m](const LearnedSkill& s) { return s.skillId == m->skillId; });
  self->UpdateSwitchSkillFlags();
  RebuildSkillBook();
  RD_CATCH("GamePlayer2Server::OnRecv_SkillDestroyAck")
}

void GamePlayer2Server::OnRecv_SkillSwitchAck(const SkillSwitchAck* m) {
  RD_TRY
  const SkillRecord* row = SkillRow(m->skillId);
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  if (!row || !self)
    return;
  // The message line and the switch flag depend on this kind, but the switch word in the skill
  // list is updated below whatever the kind is.
  const int32_t kind = row->NormalAttackType;
  for (const SwitchText& t : kSwitchTexts)
    if (t.kind == kind) {
      SkillWindows().Tools_AddTempSystemInfo(m->on ? t.on : t.off, kSwitchLineColour, kSwitchLineColour2);
      self->SetSwitchFlag(kind, m->on);
    }
  for (LearnedSkill& s : *self->GetSkillList())
    if (s.skillId == m->skillId)
      s.switchWord = m->on;
  // Runs after the list entries have their new switch word. The skill book is not rebuilt here,
  // unlike after an add, a removal or a proficiency change.
  self->UpdateSwitchSkillFlags();
  RD_CATCH("GamePlayer2Server::OnRecv_SkillSwitchAck")
}

void GamePlayer2Server::OnRecv_SkillProficiencyNtf(const SkillProficiencyNtf* m) {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  if (!self)
    return;
  // An id that is not in the list changes no entry.
  for (LearnedSkill& s : *self->GetSkillList())
    if (s.skillId == m->skillId)
      s.proficiency = m->proficiency;
  self->UpdateSwitchSkillFlags();
  RebuildSkillBook();
  RD_CATCH("GamePlayer2Server::OnRecv_SkillProficiencyNtf")
}

void GamePlayer2Server::OnRecv_PlayerQueryNtf(const PlayerQueryNtf* m) {
  RD_TRY
  WindowManagerSeam& windows = SkillWindows();
  GameSence* scene = GameSence::Instance();
  // Inspecting oneself goes to the player's own equipment window and returns before the other
  // player's window is shown. The title is stored only when that window and the player both exist.
  if (m->playerId != 0 && m->playerId == scene->GetPlayerSelfID()) {
    RoleEquiment* window = windows.GUIFormManager_GetRoleEquiment();
    RDSmartPtr<CPlayer> self = scene->GetPlayerSelfAsPlayer();
    if (window && self) {
      self->SetFamilyTitle(m->f7);
      windows.RoleEquiment_NotifyRoleProperty(window);
    }
    return;
  }
  windows.GUIFormManager_ShowOtherRoleEquiment();
  // Fetched after the show request and checked, so without a window the message's details are
  // dropped.
  if (OtherRoleEquiment* window = windows.GUIFormManager_GetOtherRoleEquiment()) {
    windows.OtherRoleEquiment_SetPlayerInfo(window, m->playerId, m->playerName, m->f5, m->f6, m->f7);
    windows.OtherRoleEquiment_SetEquiement(window, m->equippedItems, m->equippedItemsCarried());
  }
  RD_CATCH("GamePlayer2Server::OnRecv_PlayerQueryNtf")
}
