/*
 * Turns the local player's input into actions, once per frame. OnUpdate first lets
 * PlayerSelfUpdata drop stale targets and pass a row of locks and waits, each of which can end the
 * step before a held button or a chosen target is acted on. DOSelectAttacRole follows, and then
 * CPlayer::OnUpdate plays the resulting state. Answers from the server bypass the action queue of
 * the base class and go straight to the track and the grid. The attack, skill, swing, marked and
 * selected targets are held as references, so they must be let go when a role dies or leaves.
 */
#include "GameBaseLib/Scene/CPlayerSelf.h"

#include <algorithm>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Env/KeyStateSource.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/VirtualKey.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/RoleRecords.h"

namespace {

// Avatar actions the local player's update looks at.
constexpr int32_t kSelfActHurt = 3;
constexpr int32_t kSelfActAttack = 6;
constexpr int32_t kSelfActCast = 7;
constexpr int32_t kSelfActCastB = 10;

// Hurt entries of the player's hits.
constexpr int32_t kSelfHurtDamage = 3;
constexpr int32_t kSelfHurtDamageB = 4;
constexpr int32_t kSelfHurtHeal = 6;
constexpr int32_t kSelfHurtMiss = 8;
constexpr int32_t kSelfHurtHintA = 9;
constexpr int32_t kSelfHurtHintB = 11;

// Measured with the system tick, unlike the other times here, which use the logic clock.
constexpr uint32_t kAnswerWatchLimit = 5000;
constexpr uint32_t kHeldStepPace = 50;
constexpr uint32_t kPlacedHold = 1000;
constexpr uint32_t kSkillStopTime = 100;
constexpr uint32_t kSwingRest = 100;
constexpr uint32_t kForwardCastHold = 1000;

// The start counts as inside and the end does not: with start 1000 and length 200, 1199 is in and
// 1200 is out. A length of zero or less is a closed window. The unsigned difference also holds
// when the clock wraps.
bool SelfInWindow(uint32_t now, uint32_t start, int32_t length) { return length > 0 && now - start < uint32_t(length); }

} // namespace

CPlayerSelf::CPlayerSelf(ICanvas* canvas) : CPlayer(canvas) {
  RD_TRY
  m_pathRecord.Reset();
  m_dwPendingSkill = 0;
  m_pendingTargets.clear();
  m_followTarget = 0;
  // Other players are attacked with Shift held unless the settings say not.
  if (CGameSettingMgr* settings = CGameSettingMgr::Instance())
    if (GameBasicSetting* basic = settings->GetBasicSetting())
      m_nNeedShift = basic->m_BasicSettingData[4] ? 0 : 1;
  RD_CATCH("CPlayerSelf::CPlayerSelf")
}

CPlayerSelf::~CPlayerSelf() = default;

// The base test is run but its answer is thrown away, so the local player does not count as lying
// under the point. HitTestAvatar does the same.
int CPlayerSelf::IsPointIn(int x, int y) {
  RoleCL::IsPointIn(x, y);
  return 0;
}

int CPlayerSelf::HitTestAvatar(int x, int y) {
  RoleCL::HitTestAvatar(x, y);
  return 0;
}

void CPlayerSelf::ClearAlive() {
  SetAlive(0);
  m_skillTarget.Reset();
  m_selectedRole.Reset();
  m_markedRole.Reset();
  m_swingTarget.Reset();
  m_attackTarget.Reset();
}

// Drops only the attack and skill targets. The selected, marked and swing targets stay, which is
// why DropHeldRoles resets those itself.
void CPlayerSelf::ClearTargets() {
  m_attackTarget.Reset();
  m_skillTarget.Reset();
}

void CPlayerSelf::Render() {
  RD_TRY
  const AvatarRecord* row = AvatarBuffRow();
  // For an avatar buff whose row has type 0 only the plate is drawn, not the figure. The HP text
  // follows in both cases, unless CanDraw refuses.
  if (row && row->AvatarType == 0) {
    if (!CanDraw())
      return;
    RenderPlate(true);
  } else {
    CPlayer::Render();
  }
  ShowHPText();
  RD_CATCH("CPlayerSelf::Render")
}

void CPlayerSelf::DropHeldRoles() {
  CPlayer::DropHeldRoles();
  ClearTargets();
  m_selectedRole.Reset();
  m_markedRole.Reset();
  m_swingTarget.Reset();
  m_dwPendingSkill = 0;
  m_pendingTargets.clear();
  m_skillAfterStep = {};
  m_skillAfterSwing = {};
}

void CPlayerSelf::ResetState() {
  RD_TRY
  m_attackTarget.Reset();
  m_skillTarget.Reset();
  m_nMoving = 0;
  m_nPathWalk = 0;
  m_nLeftHeld = 0;
  m_nRightHeld = 0;
  m_dwPendingSkill = 0;
  m_pendingTargets.clear();
  m_nCastSent = 0;
  ClearBuff();
  // -1 means that there is no path to resume; PlayerSelfUpdata tests x and y for it.
  m_nResumeX = m_nResumeY = m_nResumeId = -1;
  m_pathRecord.Reset();
  m_steps.clear();
  CSoundManagerCL::Instance()->StopAllSounds();
  RD_CATCH("CPlayerSelf::ResetState")
}

// ---- helpers ----

bool CPlayerSelf::KeyDown(uint32_t vk) { return GetKeyStateOf(vk) < 0; }

// Without an avatar the answer is -1, which equals none of the action constants, so comparisons
// with them simply fail.
int32_t CPlayerSelf::AvatarAction() const { return m_avatar ? m_avatar->GetAction() : -1; }

void CPlayerSelf::SetAvatarHold(int32_t hold) {
  if (m_avatar)
    m_avatar->SetHold(hold);
}

// The cell the figure is in at this moment. It can differ from ServerCell while the player is
// between cells.
void CPlayerSelf::OwnCell(int32_t& x, int32_t& y) {
  float fx = 0, fy = 0;
  m_track.GetCurPos(fx, fy);
  x = CellOfPixelX(int32_t(fx));
  y = CellOfPixelY(int32_t(fy));
}

void CPlayerSelf::ServerCell(int32_t& x, int32_t& y) { m_track.GetServerCell(x, y); }

void CPlayerSelf::CursorCell(int32_t& x, int32_t& y) {
  GameSence* scene = GameSence::Instance();
  scene->ScreenToGrid(x, y, scene->GetCursorX(), scene->GetCursorY());
}

int32_t CPlayerSelf::CursorDir() {
  GameSence* scene = GameSence::Instance();
  ICanvas* canvas = scene->GetCanvas() ? scene->GetCanvas() : m_pCanvas;
  const int32_t w = canvas ? canvas->GetLogicWidth() : 0;
  const int32_t h = canvas ? canvas->GetLogicHeight() : 0;
  // The direction is taken from the middle of the canvas, shifted by the view offset. As that
  // offset counts cells, it is multiplied by the cell size to give pixels.
  return GameUtilty::Instance().GetMouseDir(w / 2 + scene->GetViewOffsetX() * kCellWidth,
                                            h / 2 + scene->GetViewOffsetY() * kCellHeight);
}

// When the avatar already faces that way nothing is turned or sent, which spares the server
// repeated messages while a button is held. The flag only decides which of the two steps comes
// first.
void CPlayerSelf::FaceDir(int32_t dir, bool serverFirst) {
  if (m_avatar && m_avatar->GetDir() == dir)
    return;
  if (serverFirst) {
    SendTrunDir2Sever(dir);
    TurnTo(dir);
  } else {
    TurnTo(dir);
    SendTrunDir2Sever(dir);
  }
}

// The point lies at the cell's centre and is not a role of the scene. The target upkeep therefore
// has to recognise it with IsTargetPoint before looking for it there.
RDSmartPtr<AttacAbleObject> CPlayerSelf::NewTargetPoint(int32_t cellX, int32_t cellY) {
  RDSmartPtr<AttacAbleObject> point(new AttacAbleObject);
  if (point)
    point->SetPos(CellCenterX(cellX), CellCenterY(cellY));
  return point;
}

// ---- accessors ----

int32_t CPlayerSelf::GetLearnedSkillID(int32_t linkage) const {
  // The first entry with the linkage decides, and 0 means that it is not learned.
  for (const LearnedSkill& skill : m_learnedSkills)
    if (skill.linkage == linkage)
      return skill.skillId;
  return 0;
}

void CPlayerSelf::UpdateSwitchSkillFlags() {
  static constexpr struct {
    int32_t index;
    uint16_t linkage;
  } kSwitches[] = {{2, 56}, {3, 57}, {4, 58}};
  // A linkage that is not in the learned list leaves its flag as it was. With linkage 57 learned
  // and a switch word of 5, flag 3 becomes 1.
  for (const auto& sw : kSwitches)
    for (const LearnedSkill& skill : m_learnedSkills)
      if (skill.linkage == sw.linkage) {
        m_switchFlags[sw.index] = skill.switchWord != 0 ? 1 : 0;
        break;
      }
}

void CPlayerSelf::SetSwitchFlag(int32_t index, int32_t value) {
  // A negative index would write before the array.
  if (index >= 0 && index < 5)
    m_switchFlags[index] = value;
}

int32_t CPlayerSelf::GetBagSize() const {
  if (!m_property)
    return 0;
  // Summed in 64 bits and clamped at the end, so that large sizes cannot overflow on the way.
  int64_t sum = 0;
  for (int32_t size : m_property->GetProp().bagSizes)
    sum += size;
  return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Starts the window anew from now, replacing one still running. A length of zero or less closes
// it.
void CPlayerSelf::SetNoActionWindow(int32_t ms) {
  m_dwNoActionStart = GetLogicClock();
  m_nNoActionLength = ms;
}

void CPlayerSelf::IncCharge59() { ++m_nCharges59; }

void CPlayerSelf::DecCharge59() {
  if (m_nCharges59 <= 0)
    return;
  // The time is noted only on the step from 1 to 0. Calls at zero return above and do not move it.
  if (--m_nCharges59 == 0)
    m_dwChargesUsed = GetLogicClock();
}

// ---- the server ----

void CPlayerSelf::OnMoveAckNtf(int32_t x, int32_t y, int32_t) {
  RD_TRY
  ClearTakeGrid();
  TakeGrid(x, y);
  // Unlike the base class, this queues no move: the notification corrects the server cell and the
  // occupied grid without starting a walk.
  m_track.SetServerCell(x, y);
  RD_CATCH("CPlayerSelf::OnMoveAckNtf")
}

void CPlayerSelf::OnMoveAck(int32_t x, int32_t y, int32_t, int32_t, int32_t) {
  RD_TRY
  OnMoveAckNtf(x, y, 0);
  // Since nothing was queued, a rush or knock-back has to be started here, after the server cell
  // has been set.
  if (m_nRushing)
    DoPlayerRash(x, y);
  else if (m_nKnockedBack)
    DoRoleBack(x, y);
  RD_CATCH("CPlayerSelf::OnMoveAck")
}

void CPlayerSelf::SetCellPos(int32_t x, int32_t y) {
  RD_TRY
  // A cell whose centre is no pixel position cannot be stood on.
  if (!CellCentreFits(x, y))
    return;
  float fx = 0, fy = 0;
  m_track.GetCurPos(fx, fy);
  m_track.SetGridPos(x, y);
  m_track.SetServerCell(x, y);
  // The old cell is released before the new one is taken, so that the player does not occupy both.
  ClearTakeGrid();
  TakeGrid(x, y);
  // For kPlacedHold from now PlayerSelfUpdata neither resumes a path nor acts on held buttons.
  // Approaching a target is decided earlier there and is not delayed.
  m_dwLastPlaced = GetLogicClock();
  if (m_attackTarget && IsInReach(m_attackTarget.get(), m_nAttackReach))
    SetState(kStateAttack);
  else
    SetState(kStateIdle);
  // The recorded path began at the old place, so a new one is requested from here to its last
  // point.
  if (!m_pathRecord.points.empty()) {
    const PathRecord::Point& last = m_pathRecord.points.back();
    SetAutoMove(m_pathRecord.targetId, int32_t(last.x), int32_t(last.y));
  }
  RD_CATCH("CPlayerSelf::SetCellPos")
}

void CPlayerSelf::AddHurtHint(int32_t kind) {
  if (kind == 1)
    AddHurtNum(0, kSelfHurtHintA);
  else if (kind == 2)
    AddHurtNum(0, kSelfHurtHintB);
}

// Damage is not queued as in CPlayer, and a rush or knock-back does not suppress it.
void CPlayerSelf::BeAttack(uint32_t attackerLo, uint32_t attackerHi, int32_t value, int32_t kind, int32_t skillId) {
  RD_TRY
  if (value < 0) {
    // Wide, so that the lowest integer gives the highest, not itself.
    const int32_t damage = int32_t(std::min<int64_t>(-int64_t(value), INT32_MAX));
    if (kind == 0)
      AddHurtNum(damage, kSelfHurtDamage);
    else if (kind == 1)
      AddHurtNum(damage, kSelfHurtDamageB);
    // Runs for damage of each kind, also for those that show no number.
    SelfOnAttack();
    PlayPlayerSound(8, attackerLo, attackerHi, skillId);
  } else if (value > 0) {
    AddHurtNum(value, kSelfHurtHeal);
  } else {
    AddHurtNum(0, kSelfHurtMiss);
  }
  RD_CATCH("CPlayerSelf::BeAttack")
}

// ---- the frame ----

void CPlayerSelf::OnUpdate() {
  RD_TRY
  PlayerSelfUpdata();
  // Both steps run before the base update, so a state chosen from input is played in the same
  // frame.
  DOSelectAttacRole();
  CPlayer::OnUpdate();
  // The button is polled as well, so a release that was not reported still ends the hold. The high
  // bit of the key state means down.
  if (m_nRightHeld && (static_cast<uint16_t>(GetKeyStateOf(Wnd::kVkRButton)) & 0x8000u) == 0)
    m_nRightHeld = 0;
  // Read again for the next frame. In an inactive window Shift counts as released.
  m_nShift = ClientEnvCL::Instance().IsActive() && IsShiftDown() ? 1 : 0;
  RD_CATCH("CPlayerSelf::OnUpdate")
}

void CPlayerSelf::PlayerSelfUpdata() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  const uint32_t now = GetLogicClock();
  if (m_pathRecord.points.empty())
    m_pathRecord.targetX = m_pathRecord.targetY = -1;
  m_nSwingKind = 0;
  // Only a newly pressed Shift is picked up here; a release is noticed at the end of OnUpdate.
  if (m_nShift == 0)
    m_nShift = ClientEnvCL::Instance().IsActive() && IsShiftDown() ? 1 : 0;

  // The move answers did not come in time: the queue is given up.
  if (m_nAnswerWatch == 0 && m_dwAnswerWatch != 0 && Os::GetTickCount() - m_dwAnswerWatch > kAnswerWatchLimit) {
    SetAvatarHold(0);
    ClearMoveReqList();
    // Marks the wait as handled, so the list is not cleared again on each later frame.
    m_nAnswerWatch = 1;
  }

  // Aiming lasts only while the left button and Alt are held and the player is not moving.
  if (m_nState == kStateAim && !(m_nLeftHeld && KeyDown(Wnd::kVkMenu) && m_nMoving == 0))
    m_nState = kStateIdle;

  // Target upkeep: whatever left the scene or died is let go.
  auto inScene = [scene](AttacAbleObject* target) {
    // The object is compared as well as the ID, so a different role now found under the same ID
    // does not pass for the old target.
    return target->IsAlive() && scene->GetRoleByID(target->GetID()).get() == target;
  };
  if (m_swingTarget && !inScene(m_swingTarget.get()))
    m_swingTarget.Reset();
  // A bare point is in no scene and would fail the test at once, so it is exempt. A player as
  // target is also dropped when Shift is required but not held.
  if (m_attackTarget && !IsTargetPoint(m_attackTarget.get())) {
    if (!inScene(m_attackTarget.get()) || !CanAttack(m_attackTarget.get()))
      m_attackTarget.Reset();
    else if (m_attackTarget->GetRoleType() == kRoleTypePlayer && m_nShift == 0 && m_nNeedShift == 1)
      m_attackTarget.Reset();
  }
  if (m_markedRole &&
      (m_markedRole->GetRoleType() != kRoleTypePlayer || !inScene(m_markedRole.get()) || m_markedRole.get() == this))
    m_markedRole.Reset();
  if (m_skillTarget && (IsTargetPoint(m_skillTarget.get()) || !inScene(m_skillTarget.get())))
    m_skillTarget.Reset();
  if (m_selectedRole &&
      (IsTargetPoint(m_selectedRole.get()) || !inScene(m_selectedRole.get()) || m_selectedRole.get() == this))
    m_selectedRole.Reset();

  m_nRunBlock = m_property && m_property->GetProp().runBlockA > m_property->GetProp().runBlockB ? 1 : 0;

  // The upkeep above runs in every state. From here on new actions are decided, and the order of
  // the tests is their priority.
  if (m_nMoving || m_nState == kStateDie || m_nState == kStateStall || m_nCastWait || m_nRushing)
    return;
  if (m_avatar && AvatarAction() == kSelfActAttack && m_avatar->GetHold() == 0) {
    if (!m_avatar->IsLastFrame())
      return;
    // A finished swing is closed and the step goes on, so the next action can follow in this
    // frame.
    EndSwing();
  }
  // kStateCastHold is let through, because the tests further down are what move it on to
  // kStateRelease.
  if ((AvatarAction() == kSelfActCast || AvatarAction() == kSelfActCastB) && m_nState != kStateCastHold)
    return;
  if (now - m_dwLastSkillTick < kSkillStopTime) {
    RoleStopAction();
    return;
  }
  if (SelfInWindow(now, m_dwAltLockStart, m_nAltLockLength) || m_nState == kStateCast)
    return;
  // With start 1000 and length 300, frames up to 1299 hold the cast, and the first one from 1300
  // on finds kStateCastHold and releases it.
  if (SelfInWindow(now, m_dwSkillLockStart, m_nSkillLockLength)) {
    RoleStopAction();
    SetState(kStateCastHold);
    return;
  }
  if (m_nState == kStateCastHold) {
    SetState(kStateRelease);
    return;
  }
  if (SelfInWindow(now, m_dwNoActionStart, m_nNoActionLength)) {
    if (!m_nRightHeld) {
      RoleStopAction();
      return;
    }
    // The right button breaks through the window. Without Shift it also ends the rest of it, so
    // letting go does not bring the wait back.
    if (m_nShift == 0)
      m_nNoActionLength = 0;
  }
  // The rest lasts for the longer of kSwingRest and the swing interval. A negative interval is
  // raised to 0 first, as the unsigned cast would turn it into a huge wait.
  if ((now - m_dwLastSwing < kSwingRest || now - m_dwLastSwing < uint32_t(std::max(m_nSwingInterval, 0))) &&
      !m_nRightHeld) {
    RoleStopAction();
    return;
  }
  if (AvatarAction() == kSelfActHurt || m_nRushing || m_nKnockedBack || m_nState == kStateRush ||
      now - m_dwLastForwardCast < kForwardCastHold)
    return;
  if (m_nState == kStateSkillWait)
    m_nState = kStateIdle;
  // With Shift held and no button down, the marked player replaces the current attack target.
  if (m_markedRole && !m_nLeftHeld && !m_nRightHeld && m_nShift) {
    m_attackTarget = m_markedRole;
    ApproachTarget();
    return;
  }
  if (m_attackTarget && !m_nLeftHeld && !m_nRightHeld) {
    ApproachTarget();
    return;
  }
  if (m_nLeftHeld && KeyDown(Wnd::kVkMenu) && m_nMoving == 0) {
    SetState(kStateAim);
    return;
  }
  if (now - m_dwLastPlaced < kPlacedHold)
    return;
  if (m_nResumeX != -1 && m_nResumeY != -1) {
    ResumePath();
    // Cleared right after use, so the path is resumed once and not on every frame.
    m_nResumeX = m_nResumeY = m_nResumeId = -1;
  }
  TerrainCL* terrain = scene->GetTerrain();
  if (m_nLeftHeld && !KeyDown(Wnd::kVkControl)) {
    m_swingTarget.Reset();
    // The same pace as the right button's test below: more than 49 is at least 50. Each button has
    // its own stamp, so neither delays the other.
    if (now - m_dwLeftHeldStep > kHeldStepPace - 1) {
      m_dwLeftHeldStep = now;
      int32_t x = 0, y = 0;
      CursorCell(x, y);
      if (m_nMoving) {
        m_attackTarget.Reset();
        m_markedRole.Reset();
        RDSmartPtr<RoleCL> over = scene->GetMouseOverRole();
        if (over && CanAttack(over.get()))
          m_markedRole = over;
      } else if (m_nShift) {
        DoForceAttackStep(terrain, x, y);
      } else {
        DoLbtnHoldStep(terrain, x, y);
      }
    }
  }
  if (m_nRightHeld) {
    m_swingTarget.Reset();
    if (now - m_dwRightHeldStep >= kHeldStepPace) {
      m_dwRightHeldStep = now;
      int32_t x = 0, y = 0;
      CursorCell(x, y);
      if (m_nMoving == 0)
        DoRbtnHoldStep(x, y);
    }
  }
  RD_CATCH("CPlayerSelf::PlayerSelfUpdata")
}
