// The local player's fighting: which targets it may attack, the walk to a
// free cell next to the target, the swing loop with its special strikes,
// the tool's work strokes and the battle stand, hurt, death and rush states.
#include <algorithm>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/CSkillCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "GameBaseLib/Terrain/SearchMapPath.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr int32_t kFightRun = 2;
constexpr int32_t kFightHurt = 3;
constexpr int32_t kFightDie = 4;
constexpr int32_t kFightStance = 5;
constexpr int32_t kFightSwing = 6;
constexpr int32_t kFightSwingB = 8;
constexpr int32_t kFightMountedHurt = 23;
constexpr int32_t kFightMountedDie = 24;

constexpr int32_t kChargedSkill = 1050;
constexpr int32_t kHeartSkill = 1010;
constexpr int32_t kPierceSkill = 1020;
constexpr int32_t kCleaveSkill = 1030;
constexpr int32_t kWorkSkill = 68;
constexpr int32_t kCleaveMagic = 100000089;
constexpr int32_t kCleaveLinkage = 58;
constexpr int32_t kFollowUpLinkage = 48;
constexpr uint32_t kBattleIdleTime = 3000;
// Added to the attack pause to get the wait between two swings, in milliseconds of the logic
// clock: a pause of 600 makes the player wait 720 after a swing ends.
constexpr int32_t kSwingPause = 120;
constexpr int32_t kWorkMargin = 100;
constexpr int32_t kGoToBudget = 3000;
// Starting value of the cheapest-cell search in GoToTarget. A path has to cost less than this to
// be chosen at all.
constexpr int32_t kNoPathCost = 100000000;
constexpr float kRushCellTime = 200.0f;
constexpr float kRushRate = 1.5f;
constexpr int32_t kPierceOption = 13;
const char kHeartStrikeSound[] = "Sound/Skills/ZS/gongxinzhan_qishou";

// The direction from the first cell toward the second. The argument order matters: GoToTarget
// passes the target first to get the side the player stands on, the strikes pass the player first.
int32_t FightDir(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return GameUtilty::Instance().GetAttackDir(x1, y1, x2, y2);
}

// The neighbour of a cell in a direction. The double modulo brings any sum into 0 to 7, so callers
// may add or subtract turns freely: 7 + 2 gives 1, and 0 - 1 gives 7 instead of a negative index.
GridPos FightStep(int32_t x, int32_t y, int32_t dir) {
  const GridPos d = GameUtilty::kDirOffsets[size_t(((dir % 8) + 8) % 8)];
  return GridPos{x + d.x, y + d.y};
}

// True on the first two frames of either swing action. Strikes are chosen and swings sent only in
// this window, which can span several updates, so callers need their own guard against acting
// twice.
bool FightSwingFrame(AvatarCL* avatar) {
  return avatar && (avatar->GetAction() == kFightSwing || avatar->GetAction() == kFightSwingB) &&
         avatar->GetFrame() <= 1;
}

} // namespace

bool CPlayerSelf::CanAttack(RoleCL* role) { return CanAttack(static_cast<AttacAbleObject*>(role)); }

// Depends on the player's own ability flag 4 and on the kind of target; a kind not handled here is
// refused. Living state is checked for monsters only, so callers test IsAlive themselves where it
// matters.
bool CPlayerSelf::CanAttack(AttacAbleObject* target) {
  if (!target || !GetAbilityFlag(4))
    return false;
  const int type = target->GetRoleType();
  // Players and monsters with an owner name can be attacked only with Shift down, unless the need
  // for Shift is switched off. Monsters without an owner name skip this rule.
  const bool shiftAllows = m_nShift != 0 || m_nNeedShift == 0;
  if (type == kRoleTypeMonster) {
    RoleCL* monster = static_cast<RoleCL*>(target);
    if (monster->GetInteraction() || !monster->IsAlive())
      return false;
    return monster->GetOwnerName().empty() || shiftAllows;
  }
  if (type == kRoleTypePlayer)
    return shiftAllows;
  if (type == kRoleTypeTargetPoint) {
    TerrainCL* terrain = GameSence::Instance()->GetTerrain();
    if (!terrain)
      return false;
    int32_t x = 0, y = 0;
    target->GetGrid(x, y);
    // A blocked cell is a work point: it needs the tool and a player who is standing, working or
    // in battle idle. In other states, or without the tool, the cell's flag 10 alone decides.
    if (terrain->IsBlock(x, y) && IsItemOnRole(kToolItem) &&
        (m_nState == kStateIdle || m_nState == kStateWork || m_nState == kStateBattleIdle))
      return true;
    return terrain->GetCellFlag10(x, y) != 0;
  }
  return false;
}

// Asks for ability flag 4 of the other role, while CanAttack asks for the player's own.
bool CPlayerSelf::CanTarget(RoleCL* role) { return role && role->GetAbilityFlag(4) && role->IsAlive(); }

// Distance 0 counts as in reach too, so a target on the player's own cell can be hit. Whether the
// target lives is not looked at.
bool CPlayerSelf::IsInReach(AttacAbleObject* target, int32_t reach) {
  if (!target)
    return false;
  int32_t cx = 0, cy = 0, tx = 0, ty = 0;
  m_track.GetCurGrid(cx, cy);
  target->GetGrid(tx, ty);
  return GameUtilty::Instance().GetGridDistance(cx, cy, tx, ty) <= reach;
}

void CPlayerSelf::FaceRole(AttacAbleObject* role) {
  if (!role || !role->IsAlive())
    return;
  int32_t px = 0, py = 0, rx = 0, ry = 0;
  OwnCell(px, py);
  role->GetPixelPos(rx, ry);
  const int32_t dir = FightDir(px, py, CellOfPixelX(rx), CellOfPixelY(ry));
  // The turn is sent only when the direction really changes. This method runs repeatedly during a
  // swing and would otherwise send a request each time.
  if (m_avatar && m_avatar->GetDir() != dir && GetAbilityFlag(3)) {
    TurnTo(dir);
    SendTrunDir2Sever(dir);
  }
}

void CPlayerSelf::ApproachTarget() {
  RD_TRY
  if (!m_attackTarget)
    return;
  // A role counts as gone when the scene no longer returns this very object for its ID, even if
  // another object now has that ID. Target points are exempt from this lookup.
  if (!IsTargetPoint(m_attackTarget.get()) &&
      GameSence::Instance()->GetRoleByID(m_attackTarget->GetID()).get() != m_attackTarget.get()) {
    ClearTargets();
    m_nState = kStateIdle;
    return;
  }
  int32_t cx = 0, cy = 0, tx = 0, ty = 0;
  OwnCell(cx, cy);
  m_attackTarget->GetGrid(tx, ty);
  const int32_t d = GameUtilty::Instance().GetGridDistance(cx, cy, tx, ty);
  // On a neighbouring cell the walk stops and the swing states take over. A blocked target point
  // starts work; for other targets a work state already running is kept rather than turned into an
  // attack.
  if (d == 1) {
    if (m_track.GetPointCount() > 0)
      StopTrack();
    TerrainCL* terrain = GameSence::Instance()->GetTerrain();
    if (IsTargetPoint(m_attackTarget.get()) && terrain && terrain->IsBlock(tx, ty))
      m_nState = kStateWork;
    else if (m_nState != kStateWork)
      m_nState = kStateAttack;
  } else if (d > 1) {
    GoToTarget(0);
  } else {
    // On the target's own cell: back to the server's cell, and attack.
    StopTrack();
    int32_t sx = 0, sy = 0;
    ServerCell(sx, sy);
    m_track.SetGridPos(sx, sy);
    m_nState = kStateAttack;
  }
  RD_CATCH("CPlayerSelf::ApproachTarget")
}

void CPlayerSelf::GoToTarget(int32_t forWork) {
  RD_TRY
  if (!m_attackTarget || !m_attackTarget->IsAlive())
    return;
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (!terrain)
    return;
  SearchMapPath::Instance()->SetBudget(kGoToBudget);
  int32_t cx = 0, cy = 0, tx = 0, ty = 0;
  OwnCell(cx, cy);
  m_attackTarget->GetGrid(tx, ty);
  Track track;
  if (!forWork) {
    // Starts with the neighbour on the player's side. For a target on (10, 10) and a player on
    // (14, 10) the first candidate is (11, 10), which therefore wins when another cell costs the
    // same.
    const int32_t dir = FightDir(tx, ty, cx, cy);
    GridPos best;
    int32_t bestCost = kNoPathCost;
    for (int32_t j = 0; j < 8; ++j) {
      const GridPos c = FightStep(tx, ty, dir + j);
      if (terrain->IsBlock(c.x, c.y))
        continue;
      track.clear();
      if (!terrain->GetAStarTrack(cx, cy, c.x, c.y, track, 0))
        continue;
      const int32_t cost = GameUtilty::Instance().EstimatePathTime(cx, cy, track);
      // Strictly cheaper: the earlier candidate keeps a tie.
      if (cost < bestCost) {
        bestCost = cost;
        best = c;
      }
    }
    // The pair -1, -1 means no candidate was accepted: when all eight neighbours are blocked or
    // have no path, no walk is planned and the target stays.
    if (best.x != -1 || best.y != -1)
      DoLbtnClickTerrain(terrain, best.x, best.y);
    return;
  }
  // A work point: walk to the end of a path toward it; a blocked cell next
  // to where the walk ends becomes the point.
  auto moveToBlockedAround = [&](int32_t ax, int32_t ay) {
    const int32_t dir = FightDir(ax, ay, tx, ty);
    for (int32_t i = 0; i < 8; ++i) {
      const GridPos c = FightStep(ax, ay, dir + i);
      if (terrain->IsBlock(c.x, c.y))
        m_attackTarget->SetPos(CellCenterX(c.x), CellCenterY(c.y));
    }
  };
  terrain->GetAStarTrack(cx, cy, tx, ty, track, 0);
  // Without a path the player does not move; the blocked cells are looked for around its own cell
  // instead.
  if (track.empty()) {
    moveToBlockedAround(cx, cy);
    return;
  }
  const int32_t lx = int32_t(track.back().x), ly = int32_t(track.back().y);
  // A path ending right beside the point leaves it where it is: an end on (12, 10) for a point on
  // (13, 10) has distance 1. Any other distance, 0 included, searches around the end of the path.
  if (GameUtilty::Instance().GetGridDistance(lx, ly, tx, ty) != 1)
    moveToBlockedAround(lx, ly);
  DoLbtnClickTerrain(terrain, lx, ly);
  RD_CATCH("CPlayerSelf::GoToTarget")
}

// Plays the pierce skill on the attack target for a plain swing, with switch 3 on. It needs
// m_nSwingReady still set and clears it even when the display option is off, so it acts once per
// swing. Callers must not clear that flag first.
void CPlayerSelf::PlayPierceEffect() {
  if (m_nSwingKind != 0 || !m_switchFlags[3] || !m_nSwingReady)
    return;
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBasicSetting* basic = settings ? settings->GetBasicSetting() : nullptr;
  const SkillRecord* row = CDBManager::Instance()->FindSkill(kPierceSkill);
  if (basic && basic->m_BasicSettingData.size() > size_t(kPierceOption) && basic->m_BasicSettingData[kPierceOption] &&
      row && m_attackTarget) {
    std::vector<RDSmartPtr<AttacAbleObject>> targets{m_attackTarget};
    CSkillCL().Release(m_pCanvas, int32_t(row->SkillId), RDSmartPtr<AttacAbleObject>(this), targets, false, true);
  }
  m_nSwingReady = 0;
}

bool CPlayerSelf::StartSwingStep(AvatarCL& avatar, uint32_t now) {
  // The swing target is taken only when none is held. An attack target chosen in the middle of a
  // swing therefore waits until EndSwing lets go of the old one.
  if (!m_swingTarget && m_attackTarget && IsInReach(m_attackTarget.get(), 1))
    m_swingTarget = m_attackTarget;
  ResetSkillAction();
  m_nMoving = 0;
  // Unsigned subtraction keeps the elapsed time right when the clock wraps. The interval is
  // clamped because a negative one, cast to unsigned, would become a pause of weeks. With a last
  // swing at 1000 and an interval of 720, the stance holds until 1720.
  if (now - m_dwLastSwing < uint32_t(std::max(m_nSwingInterval, 0))) {
    SetCurAction(kFightStance);
    avatar.ResetFrame(0);
    avatar.SetHold(1);
    m_nSwingReady = 1;
    return false;
  }
  if (!m_swingTarget || !m_swingTarget->IsAlive()) {
    m_nSwingReady = 1;
    // Length and start are set before the state changes, since BattleIdleProc measures its stay
    // against both.
    m_dwBattleIdleTime = kBattleIdleTime;
    m_dwBattleIdleStart = now;
    SetState(kStateBattleIdle);
    RunUpdateAgain();
    return false;
  }
  SetCurAction(kFightSwing);
  avatar.SetHold(0);
  FaceRole(m_swingTarget.get());
  // Worked out anew on every swinging step, so a changed attack pause takes effect from the next
  // wait on.
  m_nSwingInterval = m_nEffectiveAttackPause + kSwingPause;
  return true;
}

// One swing spans many updates. StartSwingStep opens it, ChooseStrike settles its kind in the
// first frames, the send follows in the same window, and EndSwing closes it on the last frame.
// m_nSwingReady limits the choice and m_dwLastSwingSend spaces the sends.
void CPlayerSelf::AttackProc() {
  RD_TRY
  if (!GetAbilityFlag(5) || RoleOnHourse()) {
    SetState(kStateIdle);
    return;
  }
  if (!m_nActAllowed)
    return;
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  int32_t cost = 0;
  if (m_switchFlags[4])
    if (const SkillRecord* row = CDBManager::Instance()->FindSkill(GetLearnedSkillID(kCleaveLinkage)))
      cost = row->CostAttValue1;
  // The send waits for the whole action the avatar shows before the swing.
  const int64_t sendDelay = int64_t(avatar->GetFrameCount()) * avatar->GetInterval(avatar->GetAction());
  const uint32_t now = GetLogicClock();
  // Has to come after sendDelay is computed, because this call can switch the avatar to another
  // action with its own frame count and interval.
  if (!StartSwingStep(*avatar, now))
    return;
  const bool point = IsTargetPoint(m_swingTarget.get());
  if (m_nSwingReady && FightSwingFrame(avatar) && m_swingTarget->IsAlive()) {
    FaceRole(m_swingTarget.get());
    if (IsInReach(m_swingTarget.get(), 1))
      ChooseStrike(cost, point);
  }
  PlayPierceEffect();
  // Keeps the first two frames from sending the same swing repeatedly. If the earlier action had
  // 10 frames of 80 ms, the next send is possible 800 ms after the last one. Reach is not tested
  // again here.
  if (FightSwingFrame(avatar) && m_nActAllowed && m_swingTarget && int64_t(now - m_dwLastSwingSend) >= sendDelay) {
    PlayPhyAttacSound();
    if (m_nSwingKind == 4) {
      SoundPlayParam request;
      request.flags = SoundPlayParam::kParameter;
      request.mode = 1;
      request.eventPath = kHeartStrikeSound;
      int32_t x = 0, y = 0;
      GetPixelPos(x, y);
      request.x = x;
      request.y = y;
      request.parameterName = "sex";
      // Shifts the stored value down by one for the sound parameter: 1 becomes 0 and 2 becomes 1.
      // Without a property object the result is -1.
      request.parameterValue = float((m_property ? m_property->GetProp().sex : 0) - 1);
      CSoundManagerCL::Instance()->DoPlaySound(request, 3);
      if (!point) {
        std::vector<RDSmartPtr<AttacAbleObject>> targets{m_swingTarget};
        UseSkill(kHeartSkill, targets, 0);
      }
    }
    SendAttacObj2Sever(m_swingTarget, m_nSwingKind);
    m_dwLastSwingSend = now;
    // Cleared only after the send has passed the kind on, so the next swing starts as a plain one
    // unless ChooseStrike picks again.
    m_nSwingKind = 0;
    if (m_nFollowUpSkill && !point)
      if (const int32_t skill = GetLearnedSkillID(kFollowUpLinkage))
        CastSkill(skill, 0);
  }
  if ((avatar->GetAction() == kFightSwing || avatar->GetAction() == kFightSwingB) && avatar->IsLastFrame())
    EndSwing();
  RD_CATCH("CPlayerSelf::AttackProc")
}

// Picks by priority: a 59 charge, a 56 charge with switch 2, a pierce with someone behind the
// target, a cleave with switch 4 and enough mana, then a plain swing. The first branch whose
// condition holds returns, so later strikes are not tried.
void CPlayerSelf::ChooseStrike(int32_t cost, bool point) {
  CDBManager* db = CDBManager::Instance();
  const RDSmartPtr<AttacAbleObject> self(this);
  if (m_nCharges59 > 0 && !point) {
    if (db->FindSkill(kChargedSkill)) {
      UseSkill(kChargedSkill, {m_swingTarget}, 0);
      m_nSwingReady = 0;
      DecCharge59();
      m_nSwingKind = 1;
    }
    return;
  }
  // Only marks the kind. AttackProc plays the sound and shows the skill when it sends this swing.
  if (m_nCharges56 > 0 && m_switchFlags[2] && !point) {
    m_nSwingReady = 0;
    m_nSwingKind = 4;
    return;
  }
  int32_t px = 0, py = 0, tx = 0, ty = 0;
  OwnCell(px, py);
  m_swingTarget->GetGrid(tx, ty);
  const int32_t dir = FightDir(px, py, tx, ty);
  // The cell past the target on the same line: a player on (10, 10) hitting (11, 10) looks at (12,
  // 10). A living role there, other than the player, makes the swing a pierce.
  const GridPos behind = FightStep(tx, ty, dir);
  RDSmartPtr<RoleCL> back = GameSence::Instance()->GetRoleOnGrid(behind.x, behind.y);
  const SkillRecord* pierce = db->FindSkill(kPierceSkill);
  if (back && back->IsAlive() && back.get() != this && m_switchFlags[3] && pierce) {
    std::vector<RDSmartPtr<AttacAbleObject>> targets{RDSmartPtr<AttacAbleObject>(back.get())};
    CSkillCL().Release(m_pCanvas, int32_t(pierce->SkillId), self, targets, false, true);
    FaceRole(back.get());
    m_nSwingReady = 0;
    m_nSwingKind = 2;
    return;
  }
  if (m_switchFlags[4] && m_property && m_property->GetProp().mana >= cost) {
    int32_t enemies = 0;
    // The arc covers the facing cell, two turns to one side and one to the other: for direction 0
    // these are 2, 1, 0 and 7. The target itself counts when it is an attackable role.
    for (int32_t turn : {2, 1, 0, -1}) {
      const GridPos c = FightStep(px, py, dir + turn);
      RDSmartPtr<RoleCL> role = GameSence::Instance()->GetRoleOnGrid(c.x, c.y);
      if (role && role.get() != this && CanAttack(role.get()))
        ++enemies;
    }
    if (enemies == 0) {
      // The kind must be 0 and the ready flag still up when PlayPierceEffect is called, or it
      // returns at once; hence the flag is cleared last.
      m_nSwingKind = 0;
      PlayPierceEffect();
      m_nSwingReady = 0;
    } else if (enemies >= 2 || !m_nCleaveNeedsTwo) {
      if (db->FindSkill(kCleaveSkill)) {
        // The template's own start delay holds it back.
        CMagicManagerCL::Instance().AddMagicToRole(m_pCanvas, kCleaveMagic, self, 0, 0, true);
        m_nSwingReady = 0;
        m_nSwingKind = 3;
      }
    }
    return;
  }
  m_nSwingKind = 0;
  PlayPierceEffect();
  m_nSwingReady = 0;
}

void CPlayerSelf::EndSwing() {
  RD_TRY
  AvatarCL* avatar = m_avatar.get();
  const uint32_t now = GetLogicClock();
  // While acting is not allowed the player freezes in the stance. The swing target and a waiting
  // skill are kept, and only the time of the swing is noted.
  if (!m_nActAllowed) {
    if (avatar) {
      SetCurAction(kFightStance);
      avatar->ResetFrame(0);
      avatar->SetHold(1);
    }
    m_dwLastSwing = now;
    return;
  }
  m_swingTarget.Reset();
  if (m_skillAfterSwing.skillId != 0) {
    if (!m_skillAfterSwing.targets.empty())
      m_skillTarget = m_skillAfterSwing.targets.front();
    // The skill is copied out and the slot emptied before the cast, so it cannot be cast a second
    // time from here and anything stored during the cast survives. Id 0 means no skill waits.
    const int32_t skill = m_skillAfterSwing.skillId;
    m_skillAfterSwing.skillId = 0;
    m_skillAfterSwing.targets.clear();
    CastSkillNow(skill);
  } else if (m_attackTarget && m_attackTarget->IsAlive()) {
    // Still in reach, the state is left alone and the stance fills the pause until the next swing
    // starts. A target that has moved off is followed instead.
    if (IsInReach(m_attackTarget.get(), 1)) {
      if (avatar) {
        SetCurAction(kFightStance);
        avatar->ResetFrame(0);
        avatar->SetHold(1);
      }
    } else {
      GoToTarget(0);
    }
  } else {
    m_dwBattleIdleTime = kBattleIdleTime;
    m_dwBattleIdleStart = now;
    SetState(kStateBattleIdle);
  }
  // Stamped at the end of the swing, so the pause in StartSwingStep runs from here and not from
  // the first frame.
  m_dwLastSwing = now;
  m_nSwingReady = 1;
  // A swing into the air hits once; a work point stays while the tool is on.
  if (m_attackTarget && IsTargetPoint(m_attackTarget.get())) {
    int32_t x = 0, y = 0;
    m_attackTarget->GetGrid(x, y);
    TerrainCL* terrain = GameSence::Instance()->GetTerrain();
    if (!(terrain && terrain->IsBlock(x, y) && IsItemOnRole(kToolItem)))
      ClearTargets();
  }
  RD_CATCH("CPlayerSelf::EndSwing")
}

// The same loop as AttackProc without special strikes. The swings go out as kind 5, a value
// ChooseStrike does not produce.
void CPlayerSelf::WorkProc() {
  RD_TRY
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  const uint32_t now = GetLogicClock();
  if (!StartSwingStep(*avatar, now))
    return;
  if (m_nSwingReady && FightSwingFrame(avatar)) {
    m_nSwingReady = 0;
    m_nSwingKind = 0;
  }
  const SkillRecord* row = CDBManager::Instance()->FindSkill(kWorkSkill);
  // The spacing of work strokes comes from the skill row and not from the animation: a CD of 1000
  // gives 1100 ms between sends.
  const int64_t sendDelay = row ? int64_t(row->CD) + kWorkMargin : 0;
  if (FightSwingFrame(avatar) && m_swingTarget && int64_t(now - m_dwLastSwingSend) >= sendDelay) {
    PlayPhyAttacSound();
    SendAttacObj2Sever(m_swingTarget, 5);
    m_dwLastSwingSend = now;
  }
  if ((avatar->GetAction() == kFightSwing || avatar->GetAction() == kFightSwingB) && avatar->IsLastFrame())
    EndSwing();
  RD_CATCH("CPlayerSelf::WorkProc")
}

void CPlayerSelf::BattleIdleProc() {
  RD_TRY
  StopTrack();
  AvatarCL* avatar = m_avatar.get();
  // The stance is set only on a change, so it is not restarted on every update. With a living
  // target it is frozen on the first frame; otherwise it plays.
  if (avatar && GetCurAction() != kFightStance) {
    SetCurAction(kFightStance);
    if (m_attackTarget && m_attackTarget->IsAlive()) {
      avatar->ResetFrame(0);
      avatar->SetHold(1);
    }
  }
  // The stance lasts until its time is over and acting is allowed. Then the target decides: none
  // or a dead one leads to idle, one out of reach to a walk, one in reach to a swing.
  if (GetLogicClock() - m_dwBattleIdleStart <= m_dwBattleIdleTime || !m_nActAllowed)
    return;
  if (!m_attackTarget) {
    SetState(kStateIdle);
    return;
  }
  if (!m_attackTarget->IsAlive()) {
    ClearTargets();
    SetState(kStateIdle);
    return;
  }
  int32_t tx = 0, ty = 0;
  m_attackTarget->GetGrid(tx, ty);
  if (!IsInReach(m_attackTarget.get(), 1)) {
    DoLbtnClickTerrain(GameSence::Instance()->GetTerrain(), tx, ty);
    return;
  }
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  const int32_t dir = FightDir(cx, cy, tx, ty);
  if (IsTargetPoint(m_attackTarget.get())) {
    // Held left button plus Shift forces a swing at the point even with the tool on. Otherwise the
    // tool decides between work and idle.
    if (m_nLeftHeld && m_nShift) {
      TurnTo(dir);
      SetState(kStateAttack);
    } else {
      SetState(IsItemOnRole(kToolItem) ? kStateWork : kStateIdle);
    }
    return;
  }
  TurnTo(dir);
  SetState(kStateAttack);
  RD_CATCH("CPlayerSelf::BattleIdleProc")
}

void CPlayerSelf::DamageProc() {
  RD_TRY
  ResetSkillAction();
  StopTrack();
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  // An ordinary mount has its own hurt action; on a special mount the player uses the one for
  // standing on foot.
  const int32_t wanted = RoleOnHourse() && !IsSpecialMount() ? kFightMountedHurt : kFightHurt;
  if (GetCurAction() != wanted)
    SetCurAction(wanted);
  // BackToServerPos is asked only once the hurt action has reached its last frame. When it answers
  // true, the state is not changed here.
  if (avatar->IsLastFrame() && !BackToServerPos())
    SetState(m_attackTarget && m_attackTarget->IsAlive() ? kStateAttack : kStateIdle);
  RD_CATCH("CPlayerSelf::DamageProc")
}

void CPlayerSelf::DieProc() {
  RD_TRY
  ResetSkillAction();
  m_nMoving = 0;
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  const int32_t wanted = RoleOnHourse() && !IsSpecialMount() ? kFightMountedDie : kFightDie;
  if (GetCurAction() != wanted)
    SetCurAction(wanted);
  // Holding the last frame keeps the body in its final pose instead of playing the fall again.
  if (avatar->IsLastFrame())
    avatar->SetHold(1);
  RD_CATCH("CPlayerSelf::DieProc")
}

void CPlayerSelf::FollowProc() {
  RD_TRY
  m_skillTarget.Reset();
  m_selectedRole.Reset();
  m_markedRole.Reset();
  RoleCL::FollowProc();
  RD_CATCH("CPlayerSelf::FollowProc")
}

// Repeats the running action, the 200 ms cell time and the 1.5 speed rate on every update while
// the track still has points. An empty track ends the state.
void CPlayerSelf::RushProc() {
  RD_TRY
  SetCurAction(kFightRun);
  m_track.SetCellTime(kRushCellTime);
  SetAvatarSpeedRate(kRushRate);
  SetAvatarHold(0);
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  if (m_track.GetPointCount() > 0)
    return;
  // The normal speed comes back only when the rushing flag is already down; with the flag still
  // set, the faster rate stays although the state turns to idle.
  if (!m_nRushing)
    SetAvatarSpeedRate(1.0f);
  SetState(kStateIdle);
  RunUpdateAgain();
  RD_CATCH("CPlayerSelf::RushProc")
}
