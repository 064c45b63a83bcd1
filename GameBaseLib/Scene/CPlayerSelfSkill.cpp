// The local player's skills: the request and its target, the cast sent to
// the server, the local showing, the cool-downs of a skill and its chain,
// the skill stamp and the skill lock that holds the cast pose, the mana
// cost and the automatic casts.
#include <algorithm>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameBattleSettingData.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// Added to every cool-down so that the server has ended its own first.
constexpr int64_t kSkillCoolMargin = 100;
// Added to the skill lock for the same reason.
constexpr int64_t kSkillLockMargin = 50;
// The swing: a cast shown as a swing locks only for what the swing has not
// played yet.
constexpr int32_t kSkillSwingAction = 6;
// The cost attribute that is mana.
constexpr uint16_t kSkillManaCost = 4;

// Gives null both when the database manager is missing and when it has no row for the skill, so
// callers test the one pointer before they read a field.
const SkillRecord* SkillRow(int32_t skill) {
  CDBManager* db = CDBManager::Instance();
  return db ? db->FindSkill(skill) : nullptr;
}

// Works on 64-bit sums so that a length near INT32_MAX cannot wrap once a margin is added. A
// negative sum becomes 0, which IsSkillCoolingDown reads as no cool-down at all.
int32_t SkillClampMs(int64_t ms) { return int32_t(std::clamp<int64_t>(ms, 0, INT32_MAX)); }

// Casts closer together than this are refused, and so is a local showing
// this soon after the last.
constexpr uint32_t kSkillCastGap = 1000;
// Skill rows' Type: 1 a self skill, 2 passive, 3 one that falls back on the
// player.
constexpr uint8_t kSkillTypeSelf = 1, kSkillTypePassive = 2, kSkillTypeOnSelf = 3;
// Linkages with their own handling.
constexpr uint16_t kLinkOnSelfTarget = 52, kLinkSelfOnly = 59, kLinkWhirl = 50, kLinkForward = 48,
                   kLinkOwnCellSends = 53, kLinkReleaseFlagOnly = 96, kLinkAuto46 = 46, kLinkAuto47 = 47;
// The whirl: its action and the effect it shows on the player at once.
constexpr int32_t kWhirlAction = 7;
constexpr int32_t kWhirlMagic = 100000160;
// A server report of this skill starts nothing here.
constexpr uint32_t kSkillNoReport = 10018;
// The swing actions a skill waits for.
constexpr int32_t kSkillSwingActionB = 8;

// The corpse skill shows no cast pose.
constexpr int32_t kSkillNoCastPose = 62;
// The cast pose without a template, and the frames before the last where
// the release frame lies (one more for a swing).
constexpr int32_t kDefaultCastAction = 7;
constexpr int32_t kCastEndMargin = 4, kCastEndMarginSwing = 5;
// A cast pose no server report ends goes back to the battle stand.
constexpr uint32_t kCastPoseLimit = 3000;
// The battle idle time ReleaseProc sets when no living attack target is left to go back to.
constexpr uint32_t kReleaseIdle = 3000;
constexpr int32_t kEndCastLock = 200;

// A null target reads as type -1 and fails, so callers may pass a pointer they have not tested.
bool SkillRoleIsFighter(AttacAbleObject* target) {
  const int type = target ? target->GetRoleType() : -1;
  return type == kRoleTypeMonster || type == kRoleTypePlayer;
}

} // namespace

// Writes a length and a start time for the used skill and for each learned skill whose Chain
// equals its own. With a CD of 5000 and a ChainCD of 1000, the skill itself gets 5100 and the
// others get 1100. An unknown skill changes nothing.
void CPlayerSelf::StartSkillCoolDown(int32_t skill) {
  RD_TRY
  const SkillRecord* row = SkillRow(skill);
  if (!row)
    return;
  // The maps are keyed by the low 16 bits of the id. IsSkillCoolingDown cuts its key the same way,
  // and the two must stay alike or a started cool-down is not found.
  const int key = int(uint16_t(skill));
  // Cool-downs run on the system tick, while the stamp, the lock and the cast gap run on
  // GetLogicClock. A time taken from one clock must not be compared with the other.
  const uint32_t now = Os::GetTickCount();
  // The used skill's ChainCD is the pause its use puts on the rest of its
  // chain.
  const int32_t own = SkillClampMs(int64_t(row->CD) + kSkillCoolMargin);
  const int32_t chained = SkillClampMs(int64_t(row->ChainCD) + kSkillCoolMargin);
  bool ownSet = false;
  for (const LearnedSkill& learned : m_learnedSkills) {
    const SkillRecord* other = SkillRow(learned.skillId);
    if (!other || other->Chain != row->Chain)
      continue;
    const int id = int(learned.skillId);
    ownSet = ownSet || id == key;
    m_coolDownLengths[id] = id == key ? own : chained;
    m_coolDownStarts[id] = now;
  }
  // The skill itself cools down for its own length even when it is not (or
  // no longer) among the learned skills.
  if (!ownSet)
    m_coolDownLengths[key] = own;
  m_coolDownStarts[key] = now;
  RD_CATCH("CPlayerSelf::StartSkillCoolDown")
}

// Needs both a start and a positive length, so a skill that was never used is ready. A start of
// 1000 with a length of 5100 cools down up to tick 6099 and is ready at 6100. Subtracting first,
// instead of comparing end times, keeps the answer right when the tick counter wraps.
bool CPlayerSelf::IsSkillCoolingDown(int32_t skill) const {
  const int key = int(uint16_t(skill));
  const auto start = m_coolDownStarts.find(key);
  const auto length = m_coolDownLengths.find(key);
  if (start == m_coolDownStarts.end() || length == m_coolDownLengths.end() || length->second <= 0)
    return false;
  return Os::GetTickCount() - start->second < uint32_t(length->second);
}

void CPlayerSelf::StampSkillTime(int32_t skill) {
  RD_TRY
  const uint32_t now = GetLogicClock();
  m_dwSkillStamp = now;
  const SkillRecord* row = SkillRow(skill);
  // A skill with no fire time starts the lock at this moment and drops the queued steps. Only the
  // start is set here, and the length stays as SetSkillLock left it.
  if (row && row->FireTime == 0) {
    m_dwSkillLockStart = now;
    m_steps.clear();
  }
  RD_CATCH("CPlayerSelf::StampSkillTime")
}

// Starts the lock now and works out its length. For a swing pose, the time its remaining frames
// need is taken off: 1000 ms asked for at frame 2 of 6, with 100 ms a frame, gives 1000 - 400 + 50
// = 650. A swing that outlasts the lock clamps the length to 0.
void CPlayerSelf::SetSkillLock(int32_t ms) {
  RD_TRY
  m_dwSkillLockStart = GetLogicClock();
  if (ms <= 0) {
    m_nSkillLockLength = 0;
    return;
  }
  int64_t swingLeft = 0;
  if (m_nCastAction == kSkillSwingAction && m_avatar)
    swingLeft = (int64_t(m_avatar->GetFirstFrameCount(kSkillSwingAction)) - m_avatar->GetFrame()) *
                int64_t(m_avatar->GetInterval(kSkillSwingAction));
  m_nSkillLockLength = SkillClampMs(int64_t(ms) - swingLeft + kSkillLockMargin);
  RD_CATCH("CPlayerSelf::SetSkillLock")
}

// Adds up those of the three cost slots that name mana and compares the sum with the mana held.
// Costs of 30 and 20 in two slots need 50, and exactly 50 is enough. A missing row counts as
// affordable, and a missing property counts as no mana, so then just a cost of 0 or less passes.
bool CPlayerSelf::HasSkillCost(const SkillRecord* row) const {
  if (!row)
    return true;
  int64_t cost = 0;
  if (row->CostAtt1 == kSkillManaCost)
    cost += row->CostAttValue1;
  if (row->CostAtt2 == kSkillManaCost)
    cost += row->CostAttValue2;
  if (row->CostAtt3 == kSkillManaCost)
    cost += row->CostAttValue3;
  const int64_t mana = m_property ? m_property->GetProp().mana : 0;
  return mana >= cost;
}

// ---- the request ----

RDSmartPtr<AttacAbleObject> CPlayerSelf::NewSkillPoint(int32_t cellX, int32_t cellY) {
  // A bare object stands in for a place on the ground, so that a cast at a cell can go through the
  // same target pointer as a cast at a role. The product is taken in 64 bits and clamped, so a
  // far-off cell saturates instead of wrapping.
  RDSmartPtr<AttacAbleObject> point(new AttacAbleObject);
  if (point)
    point->SetPos(int32_t(std::clamp<int64_t>(int64_t(cellX) * kCellWidth, INT32_MIN, INT32_MAX)),
                  int32_t(std::clamp<int64_t>(int64_t(cellY) * kCellHeight, INT32_MIN, INT32_MAX)));
  return point;
}

// Checks the request, picks m_skillTarget, then either queues the skill behind the running step or
// swing or hands it to CastSkillNow. A result of 0 does not always mean a refusal: queued casts,
// toggled switches and self-only skills return it too.
int CPlayerSelf::CastSkill(int32_t skill, int32_t atOwnCell) {
  RD_TRY
  const SkillRecord* row = SkillRow(skill);
  // The row is tested here with the rest, and the code below reads its fields without another
  // check.
  if (!GetAbilityFlag(4) || !m_nAlive || RoleOnHourse() || m_nOwnStall || m_nRushing || m_nKnockedBack || !row)
    return 0;
  // A switch skill is turned on or off and never goes on to a cast, so cool-down and mana are not
  // looked at. The bound of 5 keeps NormalAttackType inside the flags, and a skill that is not
  // learned leaves its flag as it was.
  if (row->Switch) {
    const bool learned = std::any_of(m_learnedSkills.begin(), m_learnedSkills.end(),
                                     [&](const LearnedSkill& l) { return l.skillId == uint16_t(skill); });
    if (learned && row->NormalAttackType < 5) {
      const int32_t on = m_switchFlags[row->NormalAttackType] ? 0 : 1;
      m_switchFlags[row->NormalAttackType] = on;
      SwithSkill(skill, on);
    }
    return 0;
  }
  if (IsSkillCoolingDown(skill))
    return 0;
  if (!HasSkillCost(row)) {
    OnSkillCostFail();
    return 0;
  }
  // Goes out on the player at once, even during a step or a swing, because it returns before a
  // target is picked and before the waiting checks below.
  if (row->Linkage == kLinkSelfOnly) {
    SpellOnRole(skill, GetID());
    SkillOnCD(skill);
    return 0;
  }

  // Placed after the checks so that a request refused by them does not break off an automatic
  // walk.
  ClearAutoMove();
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<RoleCL> over = atOwnCell || !scene ? RDSmartPtr<RoleCL>() : scene->GetMouseOverRole();
  if (over && !over->IsAlive())
    over.Reset();
  const bool accepted = over && CanTarget(over.get());
  RDSmartPtr<AttacAbleObject> self(this);
  m_skillTarget.Reset();
  // A skill that needs a target takes the role under the mouse, or the player for linkage 52.
  // Without an accepted role the three tests below run in turn and the last that holds wins, so a
  // selected role with BeforeCaging beats the player. If none holds, the target stays null and
  // CastSkillNow refuses the cast.
  if (row->NeedTargetClient) {
    if (accepted) {
      m_skillTarget = row->Linkage == kLinkOnSelfTarget ? self : RDSmartPtr<AttacAbleObject>(over.get());
      m_skillTarget->SetSkillId(skill);
    } else {
      if (row->Type == kSkillTypeOnSelf) {
        m_skillTarget = self;
        m_skillTarget->SetSkillId(skill);
      }
      if (row->Direction == 0)
        m_skillTarget = self;
      if (row->BeforeCaging && m_selectedRole)
        m_skillTarget = RDSmartPtr<AttacAbleObject>(m_selectedRole.get());
    }
  } else if (row->Direction == 0 || row->FireTime > 0) {
    // These skills start from the player, so whatever is under the mouse is ignored.
    m_skillTarget = self;
  } else if (accepted) {
    m_skillTarget = RDSmartPtr<AttacAbleObject>(over.get());
    m_skillTarget->SetSkillId(skill);
  } else {
    // With no role to aim at, the cast goes to a cell: the player's own when atOwnCell is set,
    // otherwise the one under the mouse, with CursorCell used when there is no mouse manager.
    int32_t cellX = 0, cellY = 0;
    if (atOwnCell) {
      OwnCell(cellX, cellY);
    } else if (MouseManager* mouse = GetMouseManager()) {
      int32_t wx = 0, wy = 0;
      mouse->GetWorldPos(wx, wy);
      cellX = wx / kCellWidth;
      cellY = wy / kCellHeight;
    } else {
      CursorCell(cellX, cellY);
    }
    // The selected role steps in just when no living role is under the mouse. A living role that
    // CanTarget turned down still leads to a cast at the cell.
    if (!over && row->BeforeCaging && m_selectedRole) {
      m_skillTarget = RDSmartPtr<AttacAbleObject>(m_selectedRole.get());
    } else if (RDSmartPtr<AttacAbleObject> point = NewSkillPoint(cellX, cellY)) {
      point->SetSkillId(skill);
      m_skillTarget = point;
    }
  }

  // The target chosen now travels with the queued skill, so later mouse movement does not change
  // the aim.
  if (m_nMoving) {
    SetSkillAfterStep(uint16_t(skill), {m_skillTarget});
    return 0;
  }
  const int32_t action = AvatarAction();
  if (action == kSkillSwingAction || action == kSkillSwingActionB) {
    SetSkillAfterSwing(uint16_t(skill), {m_skillTarget});
    return 0;
  }
  return CastSkillNow(skill);
  RD_CATCH("CPlayerSelf::CastSkill")
  return 0;
}

// Casts at m_skillTarget, which must be set beforehand except for the whirl and forward linkages.
// Cost and cool-down are tested again here, and casts are kept 1000 ms apart: 999 ms after the
// last one is refused, 1000 passes.
int CPlayerSelf::CastSkillNow(int32_t skill) {
  RD_TRY
  const uint32_t now = GetLogicClock();
  const SkillRecord* row = SkillRow(skill);
  if (RoleOnHourse() || m_nRushing || m_nKnockedBack || !row || now - m_dwLastCast < kSkillCastGap ||
      row->Type == kSkillTypePassive)
    return 0;
  if (!HasSkillCost(row)) {
    OnSkillCostFail();
    return 0;
  }
  if (IsSkillCoolingDown(skill))
    return 0;
  RDSmartPtr<AttacAbleObject> self(this);
  // Needs no target, so it comes before the target check. The action, the effect and the state are
  // set here together with the request to the server.
  if (row->Linkage == kLinkWhirl) {
    SetSkillActionCount(1);
    SetSkillAction(kWhirlAction);
    CMagicManagerCL::Instance().AddMagicToRole(m_pCanvas, kWhirlMagic, self, 0, 0, true);
    SetState(kStateSkill);
    SkillOnCD(skill);
    SpellOnRole(skill, GetID());
    return 1;
  }
  if (row->Linkage == kLinkForward) {
    int32_t x = 0, y = 0;
    OwnCell(x, y);
    // The cell ahead is the player's own cell plus the offset of the direction faced. The mask
    // keeps the index within 0 to 7, and without an avatar direction 0 is used.
    const GridPos d = GameUtilty::kDirOffsets[size_t((m_avatar ? m_avatar->GetDir() : 0) & 7)];
    SpellOnGrid(skill, x + d.x, y + d.y, 0);
    m_dwLastForwardCast = now;
    m_nCastWait = 1;
    return 1;
  }
  // The target may have died between the choice and the cast. Letting go of it here also keeps a
  // dead role from being held until the next request.
  if (!m_skillTarget || !m_skillTarget->IsAlive()) {
    m_skillTarget.Reset();
    return 0;
  }
  // Tested before the cool-down is started, so a refusal here costs the player nothing.
  if ((row->JuJuType == 1 || row->JuJuType == 2) && !CheckJuJuOnRole(row->JuJuType))
    return 0;

  // From here on the skill counts as used, also on the paths below that return without a message
  // to the server.
  StartSkillCoolDown(skill);
  RDSmartPtr<AttacAbleObject> target = m_skillTarget;
  int32_t px = 0, py = 0;
  target->GetPixelPos(px, py);
  int32_t cellX = px / kCellWidth, cellY = py / kCellHeight;
  const bool isPoint = IsTargetPoint(target.get());
  const bool isSelf = target.get() == static_cast<AttacAbleObject*>(this);
  // A self skill without SelfRelease used on the player is not sent from here. The grid paths
  // below just set m_nCastSent and report success.
  const bool quietSelf = row->Type == kSkillTypeSelf && !row->SelfRelease;

  // Makes the target the selected role if it is a monster or a player. For anything else, such as
  // a point, the fighter standing on the aimed cell is taken, and if there is none the old
  // selection stays.
  if (row->Target_Place) {
    GameSence* scene = GameSence::Instance();
    if (SkillRoleIsFighter(target.get())) {
      if (RoleCL* role = dynamic_cast<RoleCL*>(target.get()))
        m_selectedRole = RDSmartPtr<RoleCL>(role);
    } else if (scene) {
      RDSmartPtr<RoleCL> standing = scene->GetRoleOnGrid(cellX, cellY);
      if (standing && SkillRoleIsFighter(standing.get()))
        m_selectedRole = standing;
    }
  }

  if (row->NeedTargetClient) {
    // A bare point has no role id to send, so a skill that needs a target sends nothing for it and
    // sets no lock.
    if (!isPoint && !(quietSelf && isSelf)) {
      SpellOnRole(skill, target->GetID());
      SetSkillLock(row->ClientStiffCD);
    }
  } else {
    int32_t ownX = 0, ownY = 0;
    OwnCell(ownX, ownY);
    if (isSelf) {
      if (quietSelf) {
        m_nCastSent = 1;
        return 1;
      }
      // The target id of 0 tells this cast at a cell apart from the last branch below, which names
      // the role as well.
      SpellOnGrid(skill, cellX, cellY, 0);
    } else if (isPoint && cellX == ownX && cellY == ownY) {
      // Aiming at the cell the player stands on is treated like aiming at the player, but linkage
      // 53 is sent even then.
      if (quietSelf && row->Linkage != kLinkOwnCellSends) {
        m_nCastSent = 1;
        return 1;
      }
      SpellOnGrid(skill, cellX, cellY, 0);
    } else if (isPoint) {
      // A skill of this shape uses the point for its direction alone and is sent at the cell next
      // to the player. With the player on 10,10, a point on 14,10 and a direction offset of 1,0,
      // it goes to 11,10.
      if (row->Shape == 1) {
        const int32_t dir = GameUtilty::Instance().GetAttackDir(ownX, ownY, cellX, cellY);
        const GridPos d = GameUtilty::kDirOffsets[size_t(dir & 7)];
        cellX = ownX + d.x;
        cellY = ownY + d.y;
      }
      SpellOnGrid(skill, cellX, cellY, 0);
    } else {
      // A role's cell is taken from its grid position, not from the pixel position divided above,
      // and its id goes along.
      int32_t gx = 0, gy = 0;
      target->GetGrid(gx, gy);
      SpellOnGrid(skill, gx, gy, target->GetID());
    }
    SetSkillLock(row->ClientStiffCD);
  }
  // Starts the 1000 ms gap. The whirl, the forward cast and the quiet self casts return earlier
  // and leave the gap as it was.
  m_dwLastCast = now;
  m_nCastSent = 1;
  return 1;
  RD_CATCH("CPlayerSelf::CastSkillNow")
  return 0;
}

// Shows a skill through ReleaseSkill when the last showing is far enough back: 1000 ms after it is
// still too soon, 1001 is not. Linkage 96 passes 0 as the third argument and the real word as the
// fourth.
void CPlayerSelf::UseSkill(int32_t skill, const std::vector<RDSmartPtr<AttacAbleObject>>& targets, int32_t word) {
  RD_TRY
  const SkillRecord* row = SkillRow(skill);
  if (row && GetLogicClock() - m_dwLastSkillTick > kSkillCastGap && row->SkillId != 0) {
    std::vector<RDSmartPtr<AttacAbleObject>> shown = targets;
    ReleaseSkill(row->SkillId, shown, row->Linkage == kLinkReleaseFlagOnly ? 0 : word, word);
  }
  // Cleared even when the row is missing or the showing was skipped, so that the flag set by
  // CastSkillNow does not stay up.
  m_nCastSent = 0;
  // The selection follows the first target alone, and neither a bare point nor the player replaces
  // it.
  if (row && row->Target_Place && !targets.empty() && targets.front() && !IsTargetPoint(targets.front().get()) &&
      targets.front().get() != static_cast<AttacAbleObject*>(this))
    if (RoleCL* role = dynamic_cast<RoleCL*>(targets.front().get()))
      m_selectedRole = RDSmartPtr<RoleCL>(role);
  RD_CATCH("CPlayerSelf::UseSkill")
}

void CPlayerSelf::ReadyToSpellSkill(uint32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>> targets) {
  RD_TRY
  if (skillId == kSkillNoReport)
    return;
  // There is room for one pending skill, so a newer report replaces one not yet shown. ReleaseProc
  // takes it up and sets it back to 0.
  m_dwPendingSkill = skillId;
  m_pendingTargets = std::move(targets);
  // During a cast pose the state is left alone, because CastProc looks for the pending skill
  // itself once the release frame is reached. While a step runs, the skill just stays pending.
  if (m_nMoving == 0 && m_nState != kStateCast)
    SetState(kStateSkill);
  RD_CATCH("CPlayerSelf::ReadyToSpellSkill")
}

// ---- automatic casts ----

void CPlayerSelf::AutoCastLinkage(size_t bit, int32_t linkage, int32_t atOwnCell) {
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBattleSettingData* battle = settings ? settings->GetBattleSetting() : nullptr;
  // Missing settings, or a list too short to hold the bit, count as switched off.
  if (!battle || battle->m_BattleSettingData.size() <= bit || !battle->m_BattleSettingData[bit])
    return;
  if (const int32_t skill = GetLearnedSkillID(linkage))
    CastSkill(skill, atOwnCell);
}

// The last argument sets the aim: this cast may take the role under the mouse, while the two below
// ignore the mouse and use the player's own cell if they need a place.
void CPlayerSelf::AutoCastLinkage52() { AutoCastLinkage(4, kLinkOnSelfTarget, 0); }
void CPlayerSelf::AutoCastLinkage46() { AutoCastLinkage(3, kLinkAuto46, 1); }
void CPlayerSelf::AutoCastLinkage47() { AutoCastLinkage(5, kLinkAuto47, 1); }

// ---- the cast states ----

void CPlayerSelf::HaltForCast() {
  // The cast, release and hold procs run this on every pass, so steps queued in between cannot
  // carry the player off in the middle of a pose.
  m_nMoving = 0;
  StopTrack();
  m_steps.clear();
  m_pathRecord.Reset();
}

int32_t CPlayerSelf::CastFrameCount() const {
  if (!m_avatar)
    return 0;
  const int32_t frames = m_avatar->GetFrameCount();
  // Falls back on the first frame count of the current action when the avatar reports no frames,
  // so that the release frame is not counted from 0.
  return frames > 0 ? frames : m_avatar->GetFirstFrameCount(m_avatar->GetAction());
}

void CPlayerSelf::StartCast(int32_t skill) {
  RD_TRY
  const SkillRecord* row = SkillRow(skill);
  // The self-only, whirl and forward linkages and passive skills have no pose to hold, so the
  // state stays as it is.
  if (skill == kSkillNoCastPose || !row || row->Type == kSkillTypePassive || row->Linkage == kLinkSelfOnly ||
      row->Linkage == kLinkWhirl || row->Linkage == kLinkForward)
    return;
  SetState(kStateCast);
  m_nCastAction = kDefaultCastAction;
  if (const CSkillTemplateCL* tpl = CSkillTemplateManagerCL::Instance().GetTemplateByID(row->SkillId))
    m_nCastAction = tpl->m_nUseSkillAction;
  // CastProc shows this effect once, when the pose begins, and then sets it to 0.
  m_nCastMagic = row->BegEffectID;
  m_nCastEndMargin = m_nCastAction == kSkillSwingAction ? kCastEndMarginSwing : kCastEndMargin;
  // Run at once so that the pose appears without waiting for the next pass.
  CastProc();
  RD_CATCH("CPlayerSelf::StartCast")
}

// Leaves the cast pose for the release, whose remaining frames ReleaseProc plays. It does nothing
// in another state or during a step, so a late call cannot disturb what the player is doing by
// then.
void CPlayerSelf::EndCast() {
  if (m_nState != kStateCast || m_nMoving != 0)
    return;
  m_dwSkillLockStart = 0;
  m_nSkillLockLength = kEndCastLock;
  SetState(kStateRelease);
}

void CPlayerSelf::CastProc() {
  RD_TRY
  const uint32_t now = GetLogicClock();
  // Zero means that no pose is being timed. The release and the time limit below both set it back,
  // so the next pose is timed from its own start.
  if (m_dwCastStart == 0)
    m_dwCastStart = now;
  HaltForCast();
  if (m_avatar && AvatarAction() != m_nCastAction) {
    SetCurAction(m_nCastAction);
    if (m_nCastMagic != 0) {
      CMagicManagerCL::Instance().AddMagicToRole(m_pCanvas, m_nCastMagic, RDSmartPtr<AttacAbleObject>(this), 0, 0,
                                                 true);
      m_nCastMagic = 0;
    }
  }
  const int32_t frames = CastFrameCount();
  // With 10 frames and a margin of 4 the release frame is 6. If the server's report is already in,
  // the skill is shown in this same pass. Otherwise the pose freezes here, and each further pass
  // looks for the report again.
  if (m_avatar && AvatarAction() == m_nCastAction && m_avatar->GetFrame() == frames - m_nCastEndMargin) {
    if (m_dwPendingSkill != 0) {
      SetState(kStateSkill);
      SkillProc();
      return;
    }
    m_avatar->SetHold(1);
  }
  if (now - m_dwCastStart > kCastPoseLimit - 1) {
    SetState(kStateBattleIdle);
    m_dwCastStart = 0;
  }
  RD_CATCH("CPlayerSelf::CastProc")
}

void CPlayerSelf::ReleaseProc() {
  RD_TRY
  const uint32_t now = GetLogicClock();
  if (m_dwPendingSkill != 0) {
    const int32_t skill = int32_t(m_dwPendingSkill);
    // The pending skill and its targets are taken out before UseSkill runs, so a report that
    // arrives during the call is kept and this one is not shown twice.
    std::vector<RDSmartPtr<AttacAbleObject>> targets = std::move(m_pendingTargets);
    m_dwPendingSkill = 0;
    m_pendingTargets.clear();
    UseSkill(skill, targets, 1);
  }
  HaltForCast();
  // Done on the first pass of a release: jump to the release frame and lift the hold so that the
  // rest plays. An action of 3 frames with a margin of 4 starts at 0 instead of -1.
  if (m_dwReleaseTick == 0 && m_avatar) {
    if (AvatarAction() != m_nCastAction)
      SetCurAction(m_nCastAction);
    m_avatar->ResetFrame(std::max(CastFrameCount() - m_nCastEndMargin, 0));
    m_avatar->SetHold(0);
  }
  m_dwReleaseTick = now;
  // Waits for the last frame: of 10 frames that is number 9, as 9 + 1 = 10.
  if (!m_avatar || CastFrameCount() != m_avatar->GetFrame() + 1)
    return;
  m_dwCastStart = 0;
  // The next release replays its frames whatever this one ended in.
  m_dwReleaseTick = 0;
  // Once the pose has played out, the player goes back to the attack target if it lives, striking
  // when it is in reach and walking to it when not.
  if (m_attackTarget && m_attackTarget->IsAlive()) {
    if (IsInReach(m_attackTarget.get(), 1))
      SetState(kStateAttack);
    else
      GoToTarget(0);
    return;
  }
  m_dwBattleIdleStart = now;
  m_dwBattleIdleTime = kReleaseIdle;
  SetState(kStateBattleIdle);
  RD_CATCH("CPlayerSelf::ReleaseProc")
}

// Keeps the pose frozen on its release frame. Unlike CastProc it has no time limit and does not
// look for a pending skill, so another call has to end this state.
void CPlayerSelf::CastHoldProc() {
  RD_TRY
  HaltForCast();
  if (!m_avatar)
    return;
  if (AvatarAction() != m_nCastAction)
    SetCurAction(m_nCastAction);
  const int32_t from = std::max(CastFrameCount() - m_nCastEndMargin, 0);
  if (m_avatar->GetFrame() != from)
    m_avatar->ResetFrame(from);
  m_avatar->SetHold(1);
  RD_CATCH("CPlayerSelf::CastHoldProc")
}
