// The player's frame update and the procs of its states.
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/CSkillCL.h"
#include "GameBaseLib/Magic/SkillTemplateCL.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/SkillRecords.h"

namespace {

// Avatar actions of players.
constexpr int32_t kActStand = 0;
constexpr int32_t kActWalk = 1;
constexpr int32_t kActRun = 2;
constexpr int32_t kActHurt = 3;
constexpr int32_t kActDie = 4;
constexpr int32_t kActStop = 5;
constexpr int32_t kActAttack = 6;
constexpr int32_t kActSecondAttack = 8;
constexpr int32_t kActMountedStand = 20;
constexpr int32_t kActMountedWalk = 21;
constexpr int32_t kActMountedRun = 22;
constexpr int32_t kActMountedHurt = 23;
constexpr int32_t kActMountedDie = 24;

// RushProc hands this cell time to the track on every frame of a rush, so it overrides whatever
// pace the track had before.
constexpr float kRushProcStepTime = 200.0f;
constexpr float kPlayerRushSpeedRate = 1.5f;
constexpr int32_t kStallDir = 5;

constexpr uint32_t kOnceEffectBuff = 71;
constexpr int32_t kSelfOnceEffectMagic = 100000162;
constexpr int32_t kOnceEffectSkill = 10045;
constexpr int32_t kCastPoseFrame = 4;

// A plain range test on the state's number. For a state outside it, OnUpdate runs no proc at all
// but still reaches RoleCL::OnUpdate.
bool PlayerStateHasProcs(int32_t state) { return state >= kStateIdle && state <= kStateStall; }

} // namespace

// Runs the player's frame: name colour and shadow first, then one action off the queue, then the
// proc of the state that results. RoleCL::OnUpdate follows once, however many passes the loop
// made.
void CPlayer::OnUpdate() {
  RD_TRY
  // A proc that hands over to the next state asks for the steps once more
  // this frame; each pass takes an action off the queue or ends there.
  while (PlayerStateHasProcs(m_nState)) {
    // Cleared before the procs run, so that only a request made in this pass starts another. Left
    // set, it would keep the loop going within the frame.
    m_bUpdateAgain = false;
    PlayerUpdataNameColor();
    if (AvatarCL* avatar = m_avatar.get(); avatar && m_property) {
      // Below zero means the shadow stays as it is. That is the case on foot while an avatar buff
      // counts, and also when the property itself holds a negative look.
      int32_t shadow = -1;
      if (RoleOnHourse())
        shadow = m_property->GetProp().mountedShadowLook;
      else if (m_nAvatarBuffCount <= 0)
        shadow = m_property->GetProp().shadowLook;
      // Only a change is worth the avatar's work.
      if (shadow >= 0 && avatar->GetPartId(AvatarCL::kShadow) != shadow)
        avatar->SetPart(AvatarCL::kShadow, shadow, 0);
    }
    // PlayOnceEffectBuff destroys the buff itself, which is what keeps the effect from starting
    // again on the next pass.
    if (HasBuff(kOnceEffectBuff))
      PlayOnceEffectBuff();
    // Must come before the switch, since it may change the state. An idle player with a walk
    // queued is set to kStateWalk here and takes its first WalkProc in the same pass.
    PlayerUpdata();
    switch (m_nState) {
    case kStateIdle: IdleProc(); break;
    case kStateBattleIdle: BattleIdleProc(); break;
    case kStateSkill: SkillProc(); break;
    case kStateAttackBack: RoleCL::AttactBackProc(); break;
    case kStateFollow: FollowProc(); break;
    case kStateSkillWait: SkillWaitProc(); break;
    case kStateWalk: WalkProc(); break;
    case kStateRun: RunProc(); break;
    case kStateAttack: AttackProc(); break;
    case kStateDamage: DamageProc(); break;
    case kStateDie: DieProc(); break;
    case kStateRush: RushProc(); break;
    case kStateCast: CastProc(); break;
    case kStateRelease: ReleaseProc(); break;
    case kStateCastHold: CastHoldProc(); break;
    case kStateMoveWait: MoveWaitProc(); break;
    case kStateAim: AimProc(); break;
    case kStateWork: WorkProc(); break;
    case kStateStall: StallProc(); break;
    default: break;
    }
    if (!m_bUpdateAgain)
      break;
  }
  RoleCL::OnUpdate();
  RD_CATCH("CPlayer::OnUpdate")
}

// Plays the effect at the pixel position the player has reached, using a free-standing point as
// the target. The local player's effect goes through the magic manager, while another player's is
// released as a skill with that player as the caster.
void CPlayer::PlayOnceEffectBuff() {
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  // Without a block for the point there is no effect; the buff goes anyway.
  if (RDSmartPtr<AttacAbleObject> point{new AttacAbleObject()}) {
    point->SetPos(int32_t(x), int32_t(y));
    if (m_id == GameSence::Instance()->GetPlayerSelfID()) {
      CMagicManagerCL::Instance().AddMagicToRole(m_pCanvas, kSelfOnceEffectMagic, point, 0, 0, true);
    } else {
      std::vector<RDSmartPtr<AttacAbleObject>> targets{point};
      CSkillCL skill;
      skill.Release(m_pCanvas, kOnceEffectSkill, RDSmartPtr<AttacAbleObject>(this), targets, false, false);
    }
  }
  DoDestoryBuff(kOnceEffectBuff, 0);
  // PlayerSelfUpdata compares this stamp with kSkillStopTime and stops the local player's action
  // while it is recent.
  m_dwLastSkillTick = GetLogicClock();
}

void CPlayer::SkillProc() {
  RD_TRY
  if (m_dwPendingSkill != 0) {
    // -1 stands for a skill without an action of its own. It survives when the record or template
    // is not found or names no action, and the test below then ends the state right after the
    // release.
    SetSkillActionCount(-1);
    if (const SkillRecord* row = CDBManager::Instance()->FindSkill(int(m_dwPendingSkill)))
      if (const CSkillTemplateCL* tpl = CSkillTemplateManagerCL::Instance().GetTemplateByID(row->SkillId))
        if (tpl->m_nUseSkillAction != 0 && tpl->m_nUseSkillActionCount > 0) {
          SetSkillAction(tpl->m_nUseSkillAction);
          SetSkillActionCount(tpl->m_nUseSkillActionCount);
          m_dwLastSkillRelease = GetLogicClock();
        }
    // The skill and its targets are taken out of the members before the release. Clearing them
    // afterwards would wipe a skill that the call itself had set, and leaving them would release
    // the same skill again next frame.
    const uint32_t skill = m_dwPendingSkill;
    std::vector<RDSmartPtr<AttacAbleObject>> targets;
    targets.swap(m_pendingTargets);
    m_dwPendingSkill = 0;
    DoSkillRelease(skill, targets);
  }
  if (m_nSkillActionCount == -1) {
    SetState(kStateIdle);
    return;
  }
  if (m_nSkillActionCount <= 0)
    return;
  SetCurAction(m_nSkillAction);
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  // The cast pose is frozen on frame 4 by resetting to it on each update until kCastPoseHold has
  // passed since the release. The unsigned difference stays right when the clock wraps.
  if (avatar->GetFrame() == kCastPoseFrame && GetLogicClock() - m_dwLastSkillRelease < kCastPoseHold) {
    avatar->ResetFrame(kCastPoseFrame);
  } else if (avatar->IsLastFrame()) {
    // With a count of 2, the first last frame lowers it to 1 and the animation restarts; the
    // second lowers it to 0 and the player goes idle.
    if (--m_nSkillActionCount == 0)
      SetState(kStateIdle);
    else
      avatar->ResetFrame(0); // the next play starts over, counted once
  }
  RD_CATCH("CPlayer::SkillProc")
}

// A request to stop is ignored in kStateCast, so a cast under way is not broken off by it.
void CPlayer::RoleStopAction() {
  RD_TRY
  if (m_nState != kStateCast)
    RoleCL::RoleStopAction();
  RD_CATCH("CPlayer::RoleStopAction")
}

void CPlayer::IdleProc() {
  RD_TRY
  m_nSkillActionCount = 0;
  // A special mount uses the stand action of a player on foot; other mounts have a set of their
  // own. The hurt and die procs choose in the same way.
  const int32_t wanted = RoleOnHourse() && !IsSpecialMount() ? kActMountedStand : kActStand;
  if (m_avatar && GetCurAction() != wanted)
    SetCurAction(wanted);
  RD_CATCH("CPlayer::IdleProc")
}

// Shared by WalkProc and RunProc: it matches the walk mode to the state, keeps action, direction
// and sound going, then decides what follows when the path is used up.
void CPlayer::StepProc(bool run) {
  ResetSkillAction();
  // In m_nWalkMode 1 is walking and 0 is running. A run that finds 1 sets 0, and a walk that finds
  // 0 sets 1.
  if (m_nWalkMode == (run ? 1 : 0))
    SetPlayerWalk(run ? 0 : 1);
  AvatarCL* avatar = m_avatar.get();
  if (avatar) {
    // Undoes the pause and hold that the end of an earlier step may have left, or the figure would
    // glide along on a frozen frame.
    avatar->SetPause(0);
    avatar->SetHold(0);
    int32_t wanted = run ? kActRun : kActWalk;
    if (RoleOnHourse())
      wanted = IsSpecialMount() ? kActStand : (run ? kActMountedRun : kActMountedWalk);
    if (GetCurAction() != wanted) {
      if (run)
        SetCurAction(wanted);
      else
        avatar->SetAction(wanted);
      m_nFootsteps = 0;
    }
  }
  FaceServerDir();
  if (m_nFootsteps < 2)
    PlayStepSound();
  // The counter starts over at the last frame, as it does on a change of action, so the limit of
  // two applies afresh to each cycle.
  if (avatar && avatar->IsLastFrame())
    m_nFootsteps = 0;
  float x = 0, y = 0;
  m_track.GetCurPos(x, y); // drops the way-points of a finished path
  if (m_track.GetPointCount() > 0) {
    TurnTo(m_track.GetDirection());
  } else if (!m_actions.empty()) {
    // PlayerUpdata takes actions only in the idle states. Going idle and asking for another pass
    // lets the next queued action start this frame, with no standing frame between.
    SetState(kStateIdle);
    RunUpdateAgain();
  } else {
    // Held on the frame it stands: a move arriving soon walks on from it.
    m_dwMoveWaitStart = GetLogicClock();
    m_nState = kStateMoveWait;
    if (avatar) {
      avatar->SetPause(1);
      avatar->SetHold(1);
    }
  }
}

void CPlayer::WalkProc() {
  RD_TRY
  StepProc(false);
  RD_CATCH("CPlayer::WalkProc")
}

void CPlayer::RunProc() {
  RD_TRY
  StepProc(true);
  RD_CATCH("CPlayer::RunProc")
}

void CPlayer::AttackProc() {
  RD_TRY
  ResetSkillAction();
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  if (GetCurAction() != kActAttack)
    SetCurAction(kActAttack);
  if (!avatar->IsLastFrame())
    return;
  if (GetCurAction() == kActSecondAttack) {
    m_nSecondAttack = 0;
    SetCurAction(kActAttack);
  }
  if (m_nSecondAttack)
    SetCurAction(kActSecondAttack);
  m_dwBattleIdleTime = kAttackBattleIdle;
  SetState(kStateBattleIdle);
  m_dwBattleIdleStart = GetLogicClock();
  // The extra pass gives PlayerUpdata, which also accepts kStateBattleIdle, a chance to start the
  // next queued action directly after the swing.
  RunUpdateAgain();
  RD_CATCH("CPlayer::AttackProc")
}

void CPlayer::DamageProc() {
  RD_TRY
  ResetSkillAction();
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  const int32_t wanted = RoleOnHourse() && !IsSpecialMount() ? kActMountedHurt : kActHurt;
  if (GetCurAction() != wanted)
    SetCurAction(wanted);
  // Back to the server's cell when the hit left it elsewhere.
  if (avatar->IsLastFrame() && BackToServerPos() == 0)
    SetState(kStateIdle);
  RD_CATCH("CPlayer::DamageProc")
}

void CPlayer::DieProc() {
  RD_TRY
  ResetSkillAction();
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  const int32_t wanted = RoleOnHourse() && !IsSpecialMount() ? kActMountedDie : kActDie;
  if (GetCurAction() != wanted)
    SetCurAction(wanted);
  // The body stays on its last frame.
  if (avatar->IsLastFrame()) {
    avatar->SetHold(1);
    // Set again on each frame that the body lies on its last frame. This proc does not leave the
    // state by itself.
    m_nDeadHandling = 1;
  }
  RD_CATCH("CPlayer::DieProc")
}

// Keeps the figure held until more than kMoveWaitTime has passed, then goes idle and lifts the
// pause and hold that StepProc set.
void CPlayer::MoveWaitProc() {
  RD_TRY
  if (GetLogicClock() - m_dwMoveWaitStart <= kMoveWaitTime)
    return;
  SetState(kStateIdle);
  if (AvatarCL* avatar = m_avatar.get()) {
    avatar->SetPause(0);
    avatar->SetHold(0);
  }
  RD_CATCH("CPlayer::MoveWaitProc")
}

void CPlayer::StallProc() {
  RD_TRY
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  m_track.Rebase(true);
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  if (GetCurAction() != kActStand)
    SetCurAction(kActStand);
  // Checked on each frame because ApplyAtOnce can still turn the avatar while the stall is open,
  // when the queue overflows.
  if (avatar->GetDir() != kStallDir)
    TurnTo(kStallDir);
  RD_CATCH("CPlayer::StallProc")
}

void CPlayer::RushProc() {
  RD_TRY
  SetCurAction(kActRun);
  m_track.SetCellTime(kRushProcStepTime);
  SetAvatarSpeedRate(kPlayerRushSpeedRate);
  if (AvatarCL* avatar = m_avatar.get())
    avatar->SetHold(0);
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  if (m_track.GetPointCount() > 0)
    return;
  // While m_nRushing is set another rush step may follow, so the raised rate is kept. Only the end
  // of the whole rush puts it back to 1.
  if (!m_nRushing)
    SetAvatarSpeedRate(1.0f);
  SetState(kStateIdle);
  RunUpdateAgain();
  RD_CATCH("CPlayer::RushProc")
}
