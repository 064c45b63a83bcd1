// The player's action queue: the notifications that fill it, the step that
// takes one action off when the player is idle, and the flush of knock-back
// and rush.
#include <algorithm>
#include <cstdlib>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// An index into the basic settings. FlinchOptionSet checks it against the size first, as the array
// may be shorter.
constexpr size_t kFlinchOption = 12;
constexpr int32_t kMissHint = 8;
constexpr int32_t kHealNumber = 6;

// The speed factor of the move taken with `waiting` actions queued.
float QueueSpeedFactor(size_t waiting) {
  // Callers pass the count before the action is taken off, so a single queued move goes at normal
  // speed, two give 1.5 and three or more give 2. A player that lags behind its notifications
  // catches up this way.
  if (waiting >= 3)
    return 2.0f;
  return waiting == 2 ? 1.5f : 1.0f;
}

// Missing settings, or too few of them, count as the option being off.
bool FlinchOptionSet() {
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBasicSetting* basic = settings ? settings->GetBasicSetting() : nullptr;
  return basic && basic->m_BasicSettingData.size() > kFlinchOption && basic->m_BasicSettingData[kFlinchOption];
}

} // namespace

void CPlayer::QueueAction(PlayerAction&& action) {
  m_actions.push_back(std::move(action));
  // A player that takes nothing (dead, or held in a state) under a flood of
  // notifications: the oldest is shown at once, as a flush would.
  while (m_actions.size() > kMaxQueuedActions)
    ApplyAtOnce(m_actions.pop_front());
}

// Applies only what outlasts the moment, a direction or a cell. Queued attacks, skills and damage
// are dropped without being shown.
void CPlayer::ApplyAtOnce(const PlayerAction& action) {
  AvatarCL* avatar = m_avatar.get();
  if (action.m_nKind == PlayerAction::kTurn) {
    if (avatar)
      avatar->SetDir(action.m_nValue);
    return;
  }
  const bool move = action.m_nKind == PlayerAction::kMove || action.m_nKind == PlayerAction::kRushMove ||
                    action.m_nKind == PlayerAction::kKnockBackMove;
  if (!move || (action.m_nValue != 0 && action.m_nValue != 1))
    return;
  // Tested before the track is touched, so a cell whose centre is no valid pixel position changes
  // nothing.
  if (!CellCentreFits(action.m_nX, action.m_nY))
    return;
  // The old server cell has to be read before it is overwritten. Otherwise a plain move would have
  // the same cell at both ends and give no direction.
  int fromX = 0, fromY = 0;
  m_track.GetServerCell(fromX, fromY);
  m_track.SetServerCell(action.m_nX, action.m_nY);
  m_track.SetGridPos(action.m_nX, action.m_nY);
  if (avatar)
    avatar->SetDir(GameUtilty::Instance().GetAttackDir(fromX, fromY, action.m_nX, action.m_nY));
}

void CPlayer::FlushActions() {
  // Taken out first: applying an action may not add to the list it walks.
  PlayerActionQueue actions;
  actions.swap(m_actions);
  for (const PlayerAction& action : actions)
    ApplyAtOnce(action);
  // The room comes back for the next notifications (unless some came).
  if (m_actions.empty()) {
    // The applied actions are removed before the swap, or they would return to the queue and be
    // carried out a second time.
    while (!actions.empty())
      actions.pop_front();
    m_actions.swap(actions);
  }
}

void CPlayer::DropHeldRoles() {
  RoleCL::DropHeldRoles();
  // Queued skills hold references to their targets, and clearing the queue lets those go as well.
  m_actions.clear();
  m_lockTarget.Reset();
}

// The turn is queued, not made at once, so that it keeps its place among the moves and attacks
// notified before it.
void CPlayer::SetDir(int32_t d) {
  RD_TRY
  QueueAction(PlayerAction::Turn(d));
  RD_CATCH("CPlayer::SetDir")
}

// The grid cell is taken as soon as the notification arrives, while the walk to it waits in the
// queue. The occupied cell can therefore be ahead of the figure on screen. A dead player gives up
// its old cell and takes no new one.
void CPlayer::OnMoveAckNtf(int32_t x, int32_t y, int32_t mode) {
  RD_TRY
  ClearTakeGrid();
  if (m_nAlive)
    TakeGrid(x, y);
  int32_t kind = PlayerAction::kMove;
  // Rushing is tested first and wins when both flags are set. For these forced moves the server
  // cell is recorded now, while a plain move leaves that to CarryOut.
  if (m_nRushing) {
    m_track.SetServerCell(x, y);
    kind = PlayerAction::kRushMove;
  } else if (m_nKnockedBack) {
    m_track.SetServerCell(x, y);
    kind = PlayerAction::kKnockBackMove;
  }
  QueueAction(PlayerAction::Move(kind, mode, x, y));
  RD_CATCH("CPlayer::OnMoveAckNtf")
}

// Keeps the target's pixel position and not the target, so it holds no reference. The next attack
// taken from the queue uses the point once; a null target withdraws it.
void CPlayer::SetAttackTarget(const RDSmartPtr<AttacAbleObject>& target) {
  m_bAttackAim = bool(target);
  if (target)
    target->GetPixelPos(m_nAttackAimX, m_nAttackAimY);
}

int CPlayer::OnPhyAttac() {
  RD_TRY
  QueueAction(PlayerAction::Attack());
  // Updating here lets an idle player begin the swing in this call, without waiting for the next
  // frame.
  OnUpdate();
  PlayPhyAttacSound();
  return 1;
  RD_CATCH("CPlayer::OnPhyAttac")
}

void CPlayer::ReadyToSpellSkill(uint32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>> targets) {
  RD_TRY
  QueueAction(PlayerAction::Skill(int32_t(skillId), std::move(targets)));
  RD_CATCH("CPlayer::ReadyToSpellSkill")
}

void CPlayer::SetAttackBackState() {
  RD_TRY
  if (!IsAlive())
    return;
  RoleCL::SetAttackBackState();
  // Flushing puts the player on the last queued cell, so that the knock-back does not wait behind
  // old moves. SetRushState relies on the same step.
  FlushActions();
  RD_CATCH("CPlayer::SetAttackBackState")
}

void CPlayer::SetRushState() {
  RD_TRY
  if (!IsAlive())
    return;
  RoleCL::SetRushState();
  FlushActions();
  RD_CATCH("CPlayer::SetRushState")
}

// A negative value is damage, zero a miss and a positive one healing. During a rush or knock-back
// the hit is ignored altogether, numbers included.
void CPlayer::BeAttack(uint32_t attackerLo, uint32_t attackerHi, int32_t value, int32_t kind, int32_t skillId) {
  RD_TRY
  if (m_nRushing || m_nKnockedBack)
    return;
  if (value < 0) {
    // The lowest integer has no positive counterpart: it counts as the
    // highest.
    const int32_t damage = int32_t(std::min<int64_t>(-int64_t(value), INT32_MAX));
    const uint32_t now = GetLogicClock();
    // Limits the flinch only: hits closer together than kFlinchInterval still show their numbers
    // but queue no further damage action.
    if (FlinchOptionSet() && now - m_dwLastQueuedDamage > kFlinchInterval) {
      QueueAction(PlayerAction::Damage(attackerLo, attackerHi, damage, kind, skillId));
      m_dwLastQueuedDamage = now;
    }
    if (kind == 0 || kind == 1)
      AddHurtNum(damage, kind);
  } else if (value == 0) {
    AddHurtNum(0, kMissHint);
  } else {
    AddHurtNum(value, kHealNumber);
  }
  RD_CATCH("CPlayer::BeAttack")
}

void CPlayer::PlayerUpdata() {
  RD_TRY
  if ((m_nState != kStateIdle && m_nState != kStateBattleIdle) || m_actions.empty())
    return;
  m_track.SetSpeedFactor(QueueSpeedFactor(m_actions.size()));
  // A turn sets no state of its own, so a battle idle would otherwise carry on after it.
  m_nState = kStateIdle;
  PlayerAction action = m_actions.pop_front();
  // Moves in a row collapse into the last of them.
  if (action.m_nKind == PlayerAction::kMove)
    while (!m_actions.empty() && m_actions.front().m_nKind == PlayerAction::kMove)
      action = m_actions.pop_front();
  CarryOut(action);
  RD_CATCH("CPlayer::PlayerUpdata")
}

void CPlayer::CarryOut(PlayerAction& action) {
  switch (action.m_nKind) {
  case PlayerAction::kMove: {
    const PlayerAction& step = action;
    if (step.m_nValue != 0 && step.m_nValue != 1)
      return;
    SetPlayerWalk(step.m_nValue);
    // A dead player gets no walking state, but its server cell and path are still updated below.
    if (m_nAlive)
      SetState(step.m_nValue == 1 ? kStateWalk : kStateRun);
    m_track.SetServerCell(step.m_nX, step.m_nY);
    DoPlayerMove(step.m_nX, step.m_nY);
    break;
  }
  case PlayerAction::kTurn:
    // Values from 8 up wrap round, so 9 becomes direction 1.
    if (AvatarCL* avatar = m_avatar.get())
      avatar->SetDir(action.m_nValue % 8);
    break;
  case PlayerAction::kAttack:
    if (m_bAttackAim) {
      // Cleared at once, so that a later attack without a new aim keeps the direction the player
      // then has.
      m_bAttackAim = false;
      int fromX = 0, fromY = 0;
      m_track.GetServerCell(fromX, fromY);
      const int32_t dir =
          GameUtilty::Instance().GetAttackDir(fromX, fromY, CellOfPixelX(m_nAttackAimX), CellOfPixelY(m_nAttackAimY));
      if (AvatarCL* avatar = m_avatar.get(); avatar && dir >= 0)
        avatar->SetDir(dir);
    }
    SetState(kStateAttack);
    break;
  case PlayerAction::kSkill: {
    // Only stored here. OnUpdate calls SkillProc later in the same pass, and that releases the
    // skill and empties both members.
    m_dwPendingSkill = uint32_t(action.m_nValue);
    m_pendingTargets = std::move(action.m_targets);
    SetState(kStateSkill);
    break;
  }
  case PlayerAction::kDamage: {
    const PlayerAction& hurt = action;
    SetState(kStateDamage);
    float x = 0, y = 0;
    m_track.GetCurPos(x, y);
    m_track.Rebase(true);
    PlayPlayerSound(8, uint32_t(hurt.m_nValue), uint32_t(hurt.m_nAttackerHi), hurt.m_nSkillId);
    break;
  }
  case PlayerAction::kRushMove: {
    DoPlayerRash(action.m_nX, action.m_nY);
    break;
  }
  case PlayerAction::kKnockBackMove: {
    DoRoleBack(action.m_nX, action.m_nY);
    break;
  }
  default: break;
  }
}
