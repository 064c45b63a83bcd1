// The procs and transitions every role shares: casting a skill, the wait
// after it, the battle stand, knock-back and rush with their speeds,
// following another role and the walk back to the server's cell.
#include <cstdlib>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "Core/Util/SaturatingCast.h"
#include "GameBaseLib/Magic/CSkillCL.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/RoleCL.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr int32_t kStandAction = 0;
constexpr int32_t kRunAction = 2;
constexpr int32_t kBattleStandAction = 5;
constexpr uint32_t kSkillWaitFallBack = 2000; // then the plain stand
// Marks a skill wait that has not been stepped yet, so no start time has been taken.
constexpr uint32_t kNoStart = 0xFFFFFFFFu;
constexpr float kPushedCellTime = 200.0f;
constexpr float kPushedSpeedRate = 1.5f;

// The action a skill wait of the kind plays (kind 0 plays none).
int32_t SkillWaitAction(int32_t kind) {
  // Kind 0 would land in the default and get action 8, so SkillWaitProc has to handle it before
  // calling here.
  switch (kind) {
  case 1: return 6;
  case 2: return 7;
  case 3:
  case 4: return 10;
  default: return 8;
  }
}

// The role a follow id names in the scene, or none (the id's kind decides
// where it is looked for).
RDSmartPtr<RoleCL> FollowedRole(uint64_t id) {
  GameSence* scene = GameSence::Instance();
  // A role is looked up afresh by id each time, so the caller gets an empty pointer once the scene
  // no longer returns it. Id 0 is tested in the player case so that it never reaches the player
  // lookup.
  switch (RoleKindOf(id)) {
  case kRoleKindPlayer: return id != 0 ? RDSmartPtr<RoleCL>(scene->GetPlayer(id)) : RDSmartPtr<RoleCL>();
  case kRoleKindMonster: return scene->GetMonster(id);
  case kRoleKindNpc: return scene->GetNpc(id);
  default: return {};
  }
}

// The cell of a scene position, as the role code takes it.
int32_t CellX(float x) { return int32_t(x / 64.0f); }
// A cell is 64 wide and 32 high, so its centre lies at cell * 64 + 32 and cell * 32 + 16. Cell
// (10, 20) has its centre at (672, 656), and dividing back gives 10.5 and 20.5, which are cut to
// (10, 20).
int32_t CellY(float y) { return int32_t(y / 32.0f); }

} // namespace

void RoleCL::SetAvatarSpeedRate(float rate) {
  if (!m_avatar)
    return;
  m_avatar->SetSpeedFactor(rate);
  m_avatar->SetMoveSpeed(rate);
}

// Nothing is cast here: the skill and its targets are stored before the state changes, and
// SkillProc releases them on its next step. A second call before that step replaces the first
// skill.
void RoleCL::ReadyToSpellSkill(uint32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>> targets) {
  m_dwPendingSkill = skillId;
  m_pendingTargets = std::move(targets);
  SetState(kStateSkill);
}

// Forgets a skill that is still waiting, without casting it, and lets go of the references to its
// targets.
void RoleCL::DropHeldRoles() {
  m_dwPendingSkill = 0;
  m_pendingTargets.clear();
}

bool RoleCL::ReleasePendingSkill() {
  if (m_dwPendingSkill == 0)
    return false;
  bool hasAction = false;
  // -1 stands for "no cast action" and stays unless the template names an action with a positive
  // count. ShowSkillAction reads it to end the skill state at once.
  SetSkillActionCount(-1);
  if (const SkillRecord* row = CDBManager::Instance()->FindSkill(int(m_dwPendingSkill)))
    if (const CSkillTemplateCL* tpl = CSkillTemplateManagerCL::Instance().GetTemplateByID(row->SkillId))
      if (tpl->m_nUseSkillAction != 0 && tpl->m_nUseSkillActionCount > 0) {
        SetSkillAction(tpl->m_nUseSkillAction);
        SetSkillActionCount(tpl->m_nUseSkillActionCount);
        hasAction = true;
      }
  // The pending id and targets are moved into locals and cleared before the release, so the next
  // SkillProc step finds nothing to cast and a skill is released once, however long its action
  // plays.
  const uint32_t skill = m_dwPendingSkill;
  std::vector<RDSmartPtr<AttacAbleObject>> targets;
  targets.swap(m_pendingTargets);
  m_dwPendingSkill = 0;
  DoSkillRelease(skill, targets);
  return hasAction;
}

bool RoleCL::ShowSkillAction() {
  if (m_nSkillActionCount == -1) {
    SetState(kStateIdle); // no cast action: the skill ends at once
    return false;
  }
  // A count of 0 means the plays are used up; unlike -1 it leaves the state alone.
  if (m_nSkillActionCount <= 0)
    return false;
  SetCurAction(m_nSkillAction);
  return true;
}

void RoleCL::SkillProc() {
  RD_TRY
  ReleasePendingSkill();
  if (!ShowSkillAction())
    return;
  if (m_avatar && m_avatar->IsLastFrame()) {
    // With a count of 2, the first last frame lowers it to 1 and restarts the action; the second
    // lowers it to 0 and the role goes idle.
    --m_nSkillActionCount;
    if (m_nSkillActionCount == 0)
      SetState(kStateIdle);
    else
      // The next play starts over; otherwise every step that shows the last
      // frame would count as a play of its own.
      m_avatar->ResetFrame(0);
  }
  RD_CATCH("RoleCL::SkillProc")
}

// Takes the key of a skill row and casts the SkillId found in it, whereas ReleaseSkill is given
// that template id directly. An unknown key casts nothing.
void RoleCL::DoSkillRelease(uint32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>>& targets) {
  RD_TRY
  const SkillRecord* row = CDBManager::Instance()->FindSkill(int(skillId));
  if (!row)
    return;
  CSkillCL skill;
  skill.Release(m_pCanvas, row->SkillId, RDSmartPtr<AttacAbleObject>(this), targets, false, false);
  RD_CATCH("RoleCL::DoSkillRelease")
}

int RoleCL::ReleaseSkill(int32_t templateId, std::vector<RDSmartPtr<AttacAbleObject>>& targets, int32_t noStartMagic,
                         int32_t isSelf) {
  RD_TRY
  if (targets.empty())
    return 0;
  CSkillCL skill;
  skill.Release(m_pCanvas, templateId, RDSmartPtr<AttacAbleObject>(this), targets, noStartMagic != 0, isSelf != 0);
  // Only this path stamps the last skill time; a skill cast through DoSkillRelease leaves it
  // unchanged.
  m_dwLastSkillTick = GetLogicClock();
  return 0;
  RD_CATCH("RoleCL::ReleaseSkill")
}

// The wait is timed from the first SkillWaitProc step, not from this call, because the start is
// only marked as open here.
void RoleCL::StartSkillWait(int32_t kind) {
  m_nSkillWaitKind = kind;
  m_dwSkillWaitStart = kNoStart;
  SetState(kStateSkillWait);
}

void RoleCL::SkillWaitProc() {
  RD_TRY
  const uint32_t now = GetLogicClock();
  if (m_dwSkillWaitStart == kNoStart)
    m_dwSkillWaitStart = now;
  // The unsigned difference stays right when the clock wraps past its 32-bit end.
  const uint32_t waited = now - m_dwSkillWaitStart;
  if (m_nSkillWaitKind == 0) {
    RoleStopAction();
  } else {
    SetCurAction(SkillWaitAction(m_nSkillWaitKind));
    if (m_avatar) {
      // A rate that is not positive would divide by zero or turn the time
      // round: the action plays at its own speed then.
      float rate = m_avatar->GetSpeedFactor();
      if (!(rate > 0.0f))
        rate = 1.0f;
      const int32_t shown = m_avatar->GetShownAction();
      // Play time is the frame count times the interval at the current rate: 8 frames of 100 at
      // rate 2 make 8 * 50 = 400. The product is taken in 64 bits so that a saturated interval
      // cannot overflow it.
      const int64_t playTime = int64_t(m_avatar->GetFrameCount()) *
                               int64_t(SaturatingInt32(double(float(m_avatar->GetInterval(shown)) / rate)));
      if (int64_t(waited) >= playTime || m_avatar->IsLastFrame()) {
        RoleStopAction();
        // Kind 0 makes later steps keep the battle stand instead of starting the wait action
        // again.
        m_nSkillWaitKind = 0;
      }
    }
  }
  // Comes last so that, past 2000, the plain stand replaces whatever the branches above have just
  // set.
  if (waited > kSkillWaitFallBack)
    SetCurAction(kStandAction);
  RD_CATCH("RoleCL::SkillWaitProc")
}

// A role being pushed or rushing keeps its action; the battle stand would otherwise cut into that
// movement.
void RoleCL::RoleStopAction() {
  RD_TRY
  if (m_nRushing || m_nKnockedBack || !m_avatar)
    return;
  m_avatar->SetAction(kBattleStandAction);
  m_avatar->ResetFrame(0);
  m_avatar->SetHold(1);
  RD_CATCH("RoleCL::RoleStopAction")
}

void RoleCL::BattleIdleProc() {
  RD_TRY
  const uint32_t now = GetLogicClock();
  // The idle time counts from the moment the battle stand is taken up, so any other action in
  // between starts it anew.
  if (m_avatar && m_avatar->GetAction() != kBattleStandAction) {
    m_avatar->SetAction(kBattleStandAction);
    m_avatar->ResetFrame(0);
    m_dwBattleIdleStart = now;
  }
  if (now - m_dwBattleIdleStart > m_dwBattleIdleTime)
    SetState(kStateIdle);
  RD_CATCH("RoleCL::BattleIdleProc")
}

void RoleCL::SetAttackBackState() {
  RD_TRY
  if (!IsAlive())
    return;
  // The track is rebased before the cell time changes. The move interval is saved further down for
  // CancleAttackBackState, which hands it to SetRunSpeed.
  m_track.Rebase(true);
  m_nKnockedBack = 1;
  if (m_avatar) {
    m_avatar->SetKnockBack(1);
    m_avatar->SetAction(kRunAction);
  }
  if (m_property)
    m_nSavedMoveDuration = m_property->GetMoveInterval();
  m_track.SetCellTime(kPushedCellTime);
  SetAvatarSpeedRate(kPushedSpeedRate);
  for (int flag : {3, 2, 1, 5})
    SetAbilityFlag(flag, 0);
  RD_CATCH("RoleCL::SetAttackBackState")
}

// Undoes SetAttackBackState: it raises all four ability flags, even those another buff still
// blocks. DoDestoryBuff therefore applies the remaining buffs again afterwards.
void RoleCL::CancleAttackBackState() {
  RD_TRY
  m_nKnockedBack = 0;
  if (m_avatar)
    m_avatar->SetKnockBack(0);
  SetRunSpeed(m_nSavedMoveDuration);
  for (int flag : {3, 2, 1, 5})
    SetAbilityFlag(flag, 1);
  RD_CATCH("RoleCL::CancleAttackBackState")
}

void RoleCL::DoRoleBack(int cellX, int cellY) {
  RD_TRY
  float x = 0, y = 0;
  // The position is read before the rebase, because it gives both the first track point and the
  // cell the direction is worked out from.
  m_track.GetCurPos(x, y);
  m_track.Rebase(true);
  m_track.AddGridPoint(int32_t(x), int32_t(y));
  m_track.AddGridPoint(int32_t(int64_t(cellX) * 64 + 32), int32_t(int64_t(cellY) * 32 + 16));
  m_track.ComputeDurations(false);
  SetState(kStateAttackBack);
  TurnTo(GameUtilty::Instance().GetAttackDir(cellX, cellY, CellX(x), CellY(y)));
  RD_CATCH("RoleCL::DoRoleBack")
}

void RoleCL::AttactBackProc() {
  RD_TRY
  if (m_avatar && m_avatar->GetAction() != kRunAction)
    SetCurAction(kRunAction);
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  if (m_track.GetPointCount() > 0)
    return;
  // The push is over once no track points are left. If the knock-back has already been cancelled,
  // the speed is restored here; if it still holds, that is left to CancleAttackBackState.
  SetState(kStateIdle);
  if (!m_nKnockedBack)
    SetRunSpeed(m_nSavedMoveDuration);
  else
    OnUpdate();
  RD_CATCH("RoleCL::AttactBackProc")
}

// Shares the saved move interval with the knock-back. Flag 3 is not lowered, so a rushing role may
// still turn.
void RoleCL::SetRushState() {
  RD_TRY
  if (!IsAlive())
    return;
  if (m_property)
    m_nSavedMoveDuration = m_property->GetMoveInterval();
  m_track.SetCellTime(kPushedCellTime);
  SetAvatarSpeedRate(kPushedSpeedRate);
  for (int flag : {2, 1, 5})
    SetAbilityFlag(flag, 0);
  m_nRushing = 1;
  RD_CATCH("RoleCL::SetRushState")
}

void RoleCL::CancleRushState() {
  RD_TRY
  for (int flag : {3, 2, 1, 5})
    SetAbilityFlag(flag, 1);
  SetRunSpeed(m_nSavedMoveDuration);
  m_nRushing = 0;
  RD_CATCH("RoleCL::CancleRushState")
}

void RoleCL::SetFollowPlayerID(uint64_t id) {
  RD_TRY
  const uint32_t kind = RoleKindOf(id);
  if (id == 0 || (kind != kRoleKindPlayer && kind != kRoleKindMonster && kind != kRoleKindNpc)) {
    m_followTarget = 0;
    return;
  }
  // The id is kept even when the role is not in the scene; only the change to the follow state
  // needs it to be found.
  m_followTarget = id;
  if (FollowedRole(id))
    SetState(kStateFollow);
  RD_CATCH("RoleCL::SetFollowPlayerID")
}

void RoleCL::FollowProc() {
  RD_TRY
  RDSmartPtr<RoleCL> target = FollowedRole(m_followTarget);
  int tx = -1, ty = -1;
  if (target)
    target->GetMoveTrack()->GetCurGrid(tx, ty);
  // A cell of -1 means the target has no usable grid position, which ends the follow just as a
  // missing target does.
  if (!target || tx == -1 || ty == -1) {
    SetState(kStateIdle);
    return;
  }
  int ox = 0, oy = 0;
  m_track.GetCurGrid(ox, oy);
  // At distance 2 or more the role takes another step; at 1 or 0 it stands, but only after its
  // track has run out, so a move under way is finished first.
  const int32_t distance = GameUtilty::Instance().GetGridDistance(tx, ty, ox, oy);
  if (distance > 1 && GameSence::Instance()->GetTerrain())
    OnFollowStep(tx, ty);
  if (distance <= 1 && m_track.GetPointCount() == 0)
    SetCurAction(kStandAction);
  RD_CATCH("RoleCL::FollowProc")
}

// Returns 1 when a walk back was started and 0 when none was needed or the role is still moving.
int RoleCL::BackToServerPos() {
  RD_TRY
  int cx = 0, cy = 0;
  m_track.GetServerCell(cx, cy);
  const int64_t sx = int64_t(cx) * 64 + 32, sy = int64_t(cy) * 32 + 16;
  float fx = 0, fy = 0;
  m_track.GetCurPos(fx, fy);
  const int64_t px = int64_t(fx), py = int64_t(fy);
  if (m_track.GetPointCount() > 0)
    return 0;
  // Small offsets are left alone. For a cell centre of (672, 656), a role at (680, 660) is 8 and 4
  // away and stays, while one at (683, 656) is 11 away and walks.
  if (std::llabs(sx - px) <= 10 && std::llabs(sy - py) < 6)
    return 0;
  m_track.Rebase(true);
  m_track.AddGridPoint(int32_t(px), int32_t(py));
  m_track.AddGridPoint(int32_t(sx), int32_t(sy));
  m_track.ComputeDurations(false);
  m_nState = kStateRun; // directly: no state change of the classes' own
  return 1;
  RD_CATCH("RoleCL::BackToServerPos")
}

// Flag 3 is the turning flag that a buff can lower, so a role blocked from turning keeps its
// direction.
void RoleCL::FaceServerDir() {
  RD_TRY
  if (!m_avatar || !GetAbilityFlag(3))
    return;
  // Through TurnTo, which turns at once: a player's own SetDir queues the
  // server's turns, and a queued turn would split its queued moves.
  const int dir = m_track.GetDirection();
  if (dir != m_avatar->GetDir())
    TurnTo(dir);
  RD_CATCH("RoleCL::FaceServerDir")
}
