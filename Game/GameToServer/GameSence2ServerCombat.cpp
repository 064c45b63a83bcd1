// The combat handlers of GameSence2Server: the answer to the local player's
// spell, spells cast by anyone, the server-timed hits and misses, the
// attribute shows that carry damage and hit points, misses, and the change
// of one of the player's currencies. The server decides every hit; these
// only show it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Log/CatchAll.h"
#include "Core/Log/DebugPrintf.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Memory/SmallObjectPool.h"
#include "Game/Data/GameNameTables.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/CSkillCL.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"

namespace {

// A spell notice of this skill (the corpse skill) shows nothing.
constexpr uint16_t kCombatQuietSkill = 62;
// Linkages with their own handling.
constexpr uint16_t kLinkTargetsOnly = 50, kLinkPlayOnce = 96, kLinkForward = 48, kLinkNoCoolDown = 59;
constexpr int32_t kPlayOnceAction = 7;
constexpr uint8_t kCombatStateAttack = 7;
// Stiffness after a common attack and after a skill, beyond ClientStiffCD.
constexpr int64_t kCommonAttackStiff = 50, kSkillStiff = 100;
// The other players' and monsters' hit points follow their shown hit.
constexpr uint32_t kHpDelay = 600;
constexpr uint8_t kHeavyShow = 1;
constexpr uint8_t kShownAtZero = 1; // a Skill row's Type that shows a 0
// Skill 10055 of another player: its opening cry, by the caster's sex.
constexpr uint16_t kCryingSkill = 10055;
constexpr const char* kCryingSound = "Sound/Skills/ZS/gongxinzhan_qishou";
constexpr int kSoundKindSkill = 3;

// Null stands for a missing database, a missing table or an unknown skill alike, so callers need a
// single test.
const SkillRecord* CombatRow(uint16_t skill) {
  CDBManager* db = CDBManager::Instance();
  return db && db->GetSkillTable() ? db->FindSkill(skill) : nullptr;
}

// Callers add the extra stiffness in 64 bits and narrow it here, so a very large table value ends
// at the 32-bit limit instead of wrapping.
int32_t CombatMs(int64_t ms) { return int32_t(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX)); }

// A point target on the centre of a cell, from the pool class that holds it;
// null when the pool has no block.
RDSmartPtr<AttacAbleObject> CombatPoint(int32_t cellX, int32_t cellY) {
  static_assert(SmallObjectPool::BlockSizeFor(sizeof(AttacAbleObject)) >= sizeof(AttacAbleObject),
                "a point target must fit its pool class");
  RDSmartPtr<AttacAbleObject> point(NewPooledRole<AttacAbleObject>());
  // The allocation may have failed, so the position is set only on a real object and the null is
  // passed on to the caller.
  if (point)
    point->SetPos(CellCenterX(cellX), CellCenterY(cellY));
  return point;
}

// The player of the id (the local one included), or null; not held.
CPlayer* CombatPlayer(GameSence* scene, uint64_t id) {
  if (id == 0 || RoleKindOf(id) != kRoleKindPlayer)
    return nullptr;
  if (id == scene->GetPlayerSelfID())
    return scene->GetPlayerSelfAsPlayer().get();
  return scene->FindPlayer(id);
}

// The ids a message carries, walked up to what it carries (at most 50).
template <class Ids>
std::vector<RDSmartPtr<AttacAbleObject>> CombatTargets(GameSence* scene, const Ids& ids, int carried, bool aliveOnly) {
  std::vector<RDSmartPtr<AttacAbleObject>> targets;
  // A negative count turned into size_t would ask for an enormous reservation; here it becomes 0,
  // and the loop below does not run either.
  targets.reserve(size_t(std::max(carried, 0)));
  for (int i = 0; i < carried; ++i) {
    // Ids the scene does not know are dropped, so the list can be shorter than the count carried,
    // or empty.
    RoleCL* role = scene->FindRole(ids[i]);
    if (role && (!aliveOnly || role->IsAlive()))
      targets.emplace_back(role);
  }
  return targets;
}

// Filters for its callers, which pass their table row unchecked: a missing row, a skill that is
// not server-timed or an absent target adds no effect.
void CombatEffectOn(GameSence* scene, const SkillRecord* row, uint64_t targetId) {
  if (!row || !row->SeverDelay)
    return;
  if (RoleCL* target = scene->FindRole(targetId))
    CMagicManagerCL::Instance().AddMagicToRole(scene->GetCanvas(), row->ProEffectID,
                                               RDSmartPtr<AttacAbleObject>(target), 0, 0, true);
}

} // namespace

void GameSence2Server::OnRecv_SpellAck(const SpellAck* msg) {
  RD_TRY
  CNetMgr::GetInstance()->OnReciveUseSkill();
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  // Everything in this block needs the local player; the failure text further down is shown even
  // without one.
  if (self) {
    self->OnRoleSpellAck(msg->skillId, msg->serial);
    if (const SkillRecord* row = CombatRow(msg->skillId)) {
      // A failed server-timed skill will get no hit notice to end its wait, so the wait is ended
      // here. In the success case OnRecv_SpellDelayHitNtf does it.
      if (msg->result != 0 && row->SeverDelay)
        self->StartSkillWait(0);
      // Cool-down and the notice to the item windows go together, and only for a spell the server
      // accepted.
      if (msg->result == 0 && row->Linkage != kLinkNoCoolDown) {
        self->StartSkillCoolDown(msg->skillId);
        Seams::ItemWindows().ObserverMgr_NotifySkillUsed(msg->skillId);
      }
      if (row->Linkage == kLinkForward)
        self->SetCastWait(0);
    }
  }
  if (msg->result != 0) {
    // The text is cut at its first NUL or at the end of the field, so a completely filled field is
    // not read past its end.
    Seams::WindowManager().Tools_AddSysMsg(std::string(msg->text, strnlen(msg->text, sizeof msg->text)));
    if (self) {
      OutputDebugText("_PlayerSelf->OnSpellError()\n");
      // A failed spell leaves the cast pose for the release.
      self->EndCast();
    }
  }
  RD_CATCH("GameSence2Server::OnRecv_SpellAck")
}

void GameSence2Server::OnRecv_SpellNtf(const SpellNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene || msg->skillId == kCombatQuietSkill)
    return;
  const SkillRecord* row = CombatRow(msg->skillId);
  if (!row)
    return;
  std::vector<RDSmartPtr<AttacAbleObject>> targets;
  // A grid skill aims at the cell even when the message lists targets. If no point can be
  // allocated the list stays empty and the handler goes on.
  if (msg->targetCount == 0 || row->SkillOnGrid) {
    if (RDSmartPtr<AttacAbleObject> point = CombatPoint(msg->cellX, msg->cellY))
      targets.push_back(point);
  } else {
    targets = CombatTargets(scene, msg->targetIds, msg->targetIdsCarried(), true);
  }
  if (row->Linkage == kLinkTargetsOnly)
    return;

  const uint64_t caster = msg->casterId;
  // At most one of the three caster pointers below is set: a local caster fills self and leaves
  // player null, and a monster id fills only monster. With none set, nothing is shown.
  const bool local = caster != 0 && caster == scene->GetPlayerSelfID();
  RDSmartPtr<CPlayerSelf> self = local ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  RDSmartPtr<CPlayer> player(local ? nullptr : CombatPlayer(scene, caster));
  RDSmartPtr<CMonster> monster(RoleKindOf(caster) == kRoleKindMonster ? scene->FindMonster(caster) : nullptr);

  if (row->CommonAttack) {
    if (self) {
      // For the local player a common attack only sets how long no new action may start: a
      // ClientStiffCD of 300 gives 350.
      self->SetNoActionWindow(CombatMs(int64_t(row->ClientStiffCD) + kCommonAttackStiff));
    } else if (player) {
      // Another player's attack is aimed at whoever stands on the cell, or at a point on its
      // centre when it is empty. The target is set before the attack is started.
      RDSmartPtr<AttacAbleObject> target(scene->GetRoleOnGrid(msg->cellX, msg->cellY).get());
      if (!target)
        target = CombatPoint(msg->cellX, msg->cellY);
      player->SetAttackTarget(target);
      player->OnPhyAttac();
    } else if (monster) {
      monster->SetState(kCombatStateAttack);
    }
    return;
  }
  if (self) {
    // Placed before the Initiative test, so the action and its single repeat are set for skills on
    // either side of it.
    if (row->Linkage == kLinkPlayOnce) {
      self->SetSkillAction(kPlayOnceAction);
      self->SetSkillActionCount(1);
    }
    // The release, cool-down and stiffness below are thus only for skills whose row has Initiative
    // at 0.
    if (row->Initiative)
      return;
    // With no fire time the skill starts now: through the player's own cast when the row has
    // stiffness, otherwise by releasing it directly on the targets. Either way the cool-down
    // starts.
    if (row->FireTime == 0) {
      if (row->ClientStiffCD > 0) {
        RDLogCL::Instance()->LogF("OnRecv_SpellNtf Tick：%d", int(Os::GetTickCount()));
        // The forward linkage is not readied here, yet it still gets the cool-down and the
        // stiffness that follow.
        if (row->Linkage != kLinkForward)
          self->ReadyToSpellSkill(msg->skillId, std::move(targets));
      } else {
        CSkillCL skill;
        skill.Release(scene->GetCanvas(), row->SkillId, RDSmartPtr<AttacAbleObject>(self.get()), targets, false, false);
      }
      self->StartSkillCoolDown(msg->skillId);
    }
    // Independent of FireTime: the time is stamped and the block on new actions set for every
    // skill with stiffness, so 300 gives 400.
    if (row->ClientStiffCD > 0) {
      self->StampSkillTime(msg->skillId);
      self->SetNoActionWindow(CombatMs(int64_t(row->ClientStiffCD) + kSkillStiff));
    }
  } else if (player) {
    // The targets are moved into the cast, so the list must not be read after this call.
    player->ReadyToSpellSkill(msg->skillId, std::move(targets));
    if (msg->skillId == kCryingSkill && player->GetProperty()) {
      float x = 0, y = 0;
      player->GetMoveTrack()->GetCurPos(x, y);
      SoundPlayParam sound;
      sound.flags = SoundPlayParam::kParameter;
      sound.mode = 1;
      sound.eventPath = kCryingSound;
      sound.x = int32_t(x);
      sound.y = int32_t(y);
      sound.parameterName = "sex";
      // The sound parameter counts from 0 while the property counts from 1: sex 1 is sent as 0 and
      // 2 as 1.
      sound.parameterValue = float(player->GetProperty()->GetProp().sex - 1);
      CSoundManagerCL::Instance()->DoPlaySound(sound, kSoundKindSkill);
    }
  } else if (monster) {
    monster->ReadyToSpellSkill(msg->skillId, std::move(targets));
  }
  RD_CATCH("GameSence2Server::OnRecv_SpellNtf")
}

void GameSence2Server::OnRecv_SpellDelayHitNtf(const SpellDelayHitNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  const SkillRecord* row = CombatRow(msg->skillId);
  if (!scene || !row || !row->SeverDelay)
    return;
  // The dead are kept in the list here, unlike in OnRecv_SpellNtf: the false lets a role that died
  // before the delayed hit still show it.
  std::vector<RDSmartPtr<AttacAbleObject>> targets =
      CombatTargets(scene, msg->targetIds, msg->targetIdsCarried(), false);
  if (RDSmartPtr<RoleCL> caster = scene->GetRoleByID(msg->casterId)) {
    // The caster's wait is ended before the release. A caster that has left the scene shows
    // nothing, even when the targets are present.
    caster->StartSkillWait(0);
    caster->ReleaseSkill(row->SkillId, targets, 0, 0);
  }
  RD_CATCH("GameSence2Server::OnRecv_SpellDelayHitNtf")
}

void GameSence2Server::OnRecv_SpellDelayLostNtf(const SpellDelayLostNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  const SkillRecord* row = CombatRow(msg->skillId);
  if (!scene || !row || !row->SeverDelay)
    return;
  // The effect is placed on the centre of the cell and needs neither caster nor target to be in
  // the scene.
  CMagicManagerCL::Instance().AddMagicToPoint(scene->GetCanvas(), row->ProEffectID, CellCenterX(msg->cellX),
                                              CellCenterY(msg->cellY), 0, 0, true);
  RD_CATCH("GameSence2Server::OnRecv_SpellDelayLostNtf")
}

void GameSence2Server::OnRecv_AttrShowNtf(const AttrShowNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  // The attacker is marked before the hit is shown. CombatPlayer gives null for a monster, so only
  // player attackers are marked.
  if (msg->showKind == kHeavyShow)
    if (CPlayer* attacker = CombatPlayer(scene, msg->attackerId))
      attacker->SetSecondAttack();
  const SkillRecord* row = CombatRow(msg->skillId);
  // A value of 0 is shown only if the skill's row has Type 1; an unknown skill with a value of 0
  // shows no number.
  const bool shown = msg->valueShown != 0 || (row && row->Type == kShownAtZero);
  const int32_t value = int32_t(msg->valueShown);
  const int32_t hp = int32_t(msg->targetHp);
  const uint64_t target = msg->targetId;
  // The local player's hit and health are applied at once, while the branches for other roles
  // queue theirs.
  if (target != 0 && target == scene->GetPlayerSelfID()) {
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf()) {
      ItemWindowSeam& windows = Seams::ItemWindows();
      if (shown) {
        self->BeAttack(uint32_t(msg->attackerId), uint32_t(msg->attackerId >> 32), value, msg->showKind, msg->skillId);
        windows.ObserverMgr_NotifyRoleProperty();
      }
      if (self->GetProperty())
        self->GetProperty()->GetProp().health = hp;
      // Told again after the health is stored: the earlier notice, sent only for a shown hit,
      // still went out with the old health.
      windows.ObserverMgr_NotifyRoleProperty();
    }
  } else if (RoleKindOf(target) == kRoleKindPlayer) {
    if (CPlayer* player = target != 0 ? scene->FindPlayer(target) : nullptr) {
      if (shown) {
        scene->AddDelayedBeAttack(msg->attackerId, target, value, msg->showKind, msg->skillId);
        player->QueueDelayedHp(hp, kHpDelay);
      }
    }
  } else if (RoleKindOf(target) == kRoleKindMonster) {
    if (CMonster* monster = scene->FindMonster(target)) {
      if (shown)
        scene->AddDelayedBeAttack(msg->attackerId, target, value, msg->showKind, msg->skillId);
      // Outside the shown test: a monster's hit points are corrected even when no number appears.
      monster->QueueDelayedHp(hp, kHpDelay);
    }
  }
  // Reached for every kind of target and also when no number was shown, as the effect depends only
  // on the skill's row and the target's presence.
  CombatEffectOn(scene, row, target);
  RD_CATCH("GameSence2Server::OnRecv_AttrShowNtf")
}

void GameSence2Server::OnRecv_MissNtf(const MissNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  // An absent target gets no hint, and the effect call below then adds nothing either.
  if (RoleCL* target = scene->FindRole(msg->targetId))
    target->AddHurtHint(msg->missKind);
  CombatEffectOn(scene, CombatRow(msg->skillId), msg->targetId);
  RD_CATCH("GameSence2Server::OnRecv_MissNtf")
}

void GameSence2Server::OnRecv_RoleAttrExtRefNtf(const RoleAttrExtRefNtf* msg) {
  RD_TRY
  if (msg->currencyIndex >= GameNames::kCurrencyNames.size() || msg->change == 0)
    return;
  WindowManagerSeam& windows = Seams::WindowManager();
  // The message list belongs to the main interface, so both are looked up in turn; without either
  // one the change is not reported.
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  SysMsgWindow* list = hud ? windows.GameMainInterface_GetSysMsgWindow(hud) : nullptr;
  if (!list)
    return;
  char text[256];
  const char* name = GameNames::kCurrencyNames[msg->currencyIndex];
  // The sign picks the wording and the amount is printed without it: -5 gives 5, as the unsigned
  // subtraction wraps back to the positive amount.
  if (msg->change > 0)
    std::snprintf(text, sizeof text, "%s增加%lld", name, static_cast<long long>(msg->change));
  else // unsigned: the lowest change has no signed opposite
    std::snprintf(text, sizeof text, "%s减少%llu", name, 0ull - static_cast<unsigned long long>(msg->change));
  windows.SysMsgWindow_AddMsg(list, text);
  RD_CATCH("GameSence2Server::OnRecv_RoleAttrExtRefNtf")
}
