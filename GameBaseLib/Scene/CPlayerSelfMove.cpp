// The local player's movement: planning a step toward a goal, the step list,
// the start of each walk or run step, the walk, run and idle states and what
// follows a finished step.
#include <algorithm>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/SaturatingCast.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "GameBaseLib/Terrain/MapJumpGraph.h"
#include "GameBaseLib/Terrain/SearchMapPath.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameBattleSettingData.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr int32_t kMoveStand = 0;
constexpr int32_t kMoveWalk = 1;
constexpr int32_t kMoveRun = 2;
constexpr int32_t kMoveDie = 4;
// The mounted actions are the ones on foot plus 20.
constexpr int32_t kMoveMountedStand = 20;
constexpr int32_t kMoveMountedWalk = 21;
constexpr int32_t kMoveMountedRun = 22;
// The node budget of a chase's search.
constexpr int32_t kChaseBudget = 3000;
// A chase plans from at most this many points of the path.
constexpr size_t kChasePoints = 4;
constexpr size_t kTalismanLinkage = 52;

int32_t MoveDir(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return GameUtilty::Instance().GetAttackDir(x1, y1, x2, y2);
}

} // namespace

void CPlayerSelf::StopTrack() {
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  m_track.Rebase(true);
}

// Too little health rules out running but not walking. Without a property object the answer is no.
bool CPlayerSelf::CanRun() {
  return GetAbilityFlag(2) != 0 && m_nRunBlock == 0 && m_property &&
         m_property->GetProp().health >= ClientEnvCL::Instance().autoWalkMinLevel;
}

// The order of the tests decides. An occupied cell is refused even with a pass mark, while a pass
// mark overrides both kinds of block. Dynamic blocks stop counting while m_nTranslucentA is set.
bool CPlayerSelf::CanStepOn(int32_t x, int32_t y) {
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (!terrain)
    return true;
  if (terrain->IsOccupied(x, y))
    return false;
  if (terrain->IsPassMark(x, y))
    return true;
  if (terrain->IsBlock(x, y))
    return false;
  if (terrain->IsDynamicBlock(x, y) && m_nTranslucentA == 0)
    return false;
  return true;
}

// From (5, 5), the cells (6, 5) and (7, 5) are in line; (6, 5) and (7, 6) are not, as the second
// leg turns.
bool CPlayerSelf::IsStraightRun(int32_t x, int32_t y, int32_t x2, int32_t y2) {
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  return MoveDir(cx, cy, x, y) == MoveDir(x, y, x2, y2);
}

// Plans only the next step and leaves it in m_steps; the callers start it with NextStepOrIdle. An
// empty list afterwards means that no step was found.
void CPlayerSelf::DoPlayerMove(int32_t x, int32_t y, int32_t mayRun) {
  RD_TRY
  m_pathRecord.Reset();
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (!terrain)
    return;
  float px = 0, py = 0;
  m_track.GetCurPos(px, py);
  // The fractional cell is kept as the first point of a chase; its whole part is the cell that the
  // search starts from.
  const float fx = px / float(kCellWidth), fy = py / float(kCellHeight);
  // A goal off the map returns before m_steps is cleared, so steps already planned survive, though
  // the path record is gone.
  if (x < 0 || y < 0 || x >= terrain->GetWidth() || y >= terrain->GetHeight())
    return;
  m_steps.clear();
  const int32_t cx = int32_t(fx), cy = int32_t(fy);
  const bool ignoreRoles = m_nTranslucentA != 0;
  // With the right button held, a plain step toward the cursor wins over chasing a target.
  if ((!m_attackTarget && !m_skillTarget) || m_nRightHeld) {
    if (CanRun() && mayRun) {
      GridPos first, second;
      if (GameUtilty::Instance().FindTwoSteps(terrain, cx, cy, x, y, ignoreRoles, first, second)) {
        // Kind 0 carries the two cells of a run step. Kind 1 carries one walk cell, with -1 in the
        // second pair.
        m_steps.push_back(PathStep{0, first.x, first.y, second.x, second.y});
        m_nMoving = 1;
        return;
      }
    }
    const GridPos next = GameUtilty::Instance().FindStepCell(terrain, cx, cy, x, y, ignoreRoles);
    // A negative x means that no cell is free to step to.
    if (next.x < 0)
      return;
    m_steps.push_back(PathStep{1, next.x, next.y, -1, -1});
    m_nMoving = 1;
    return;
  }
  // A chase: one step of a path, planned again after it.
  SearchMapPath::Instance()->SetBudget(kChaseBudget);
  Track track;
  terrain->GetAStarTrack(cx, cy, x, y, track, 0);
  if (track.empty())
    return;
  std::vector<TrackPoint> points;
  // The player's own position goes in front, because BuildStepList takes the first point as the
  // start and not as a step.
  points.push_back(TrackPoint{fx, fy, 0});
  for (size_t i = 0; i < track.size() && i < kChasePoints; ++i)
    points.push_back(track[i]);
  BuildStepList(points);
  // The target may move, so only the first entry is kept. That entry can still be a run of two
  // cells. DOEndMove calls ApproachTarget when it is done.
  if (m_steps.size() > 1)
    m_steps.resize(1);
  RD_CATCH("CPlayerSelf::DoPlayerMove")
}

void CPlayerSelf::DoLbtnClickTerrain(ITerrain* terrain, int32_t x, int32_t y) {
  RD_TRY
  if (!terrain)
    return;
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  if (cx == x && cy == y)
    return;
  DoPlayerMove(x, y, 0);
  // Nowhere to go: the player at least turns toward the cursor, and NextStepOrIdle then goes idle.
  if (m_steps.empty())
    FaceDir(CursorDir(), true);
  NextStepOrIdle();
  RD_CATCH("CPlayerSelf::DoLbtnClickTerrain")
}

// Differs from DoLbtnClickTerrain in allowing a run. The terrain must be the scene's current one,
// since DoPlayerMove plans on that and not on the argument.
void CPlayerSelf::MoveToCell(ITerrain* terrain, int32_t x, int32_t y) {
  RD_TRY
  if (!terrain || terrain != GameSence::Instance()->GetTerrain())
    return;
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  if (cx == x && cy == y)
    return;
  DoPlayerMove(x, y, 1);
  if (m_steps.empty())
    FaceDir(CursorDir(), true);
  NextStepOrIdle();
  RD_CATCH("CPlayerSelf::MoveToCell")
}

// Joins path points into steps, pairing two cells in line into a run. From (5, 5) with the points
// (6, 5), (7, 5) and (8, 6), it makes a run over (6, 5) to (7, 5) and then a walk to (8, 6).
void CPlayerSelf::BuildStepList(const std::vector<TrackPoint>& points) {
  m_steps.clear();
  m_nMoving = 1;
  m_nPathWalk = 1;
  if (points.empty())
    return;
  int32_t prevX = int32_t(points[0].x), prevY = int32_t(points[0].y);
  size_t i = 1;
  while (i < points.size()) {
    const int32_t x = int32_t(points[i].x), y = int32_t(points[i].y);
    // Fractional points can fall into the same cell once truncated; such repeats would be steps of
    // no length.
    if (x == prevX && y == prevY) {
      ++i;
      continue;
    }
    PathStep step{1, x, y, -1, -1};
    size_t used = 1;
    if (i + 1 < points.size()) {
      const int32_t nx = int32_t(points[i + 1].x), ny = int32_t(points[i + 1].y);
      if (MoveDir(prevX, prevY, x, y) == MoveDir(x, y, nx, ny) && !(nx == x && ny == y)) {
        step = PathStep{0, x, y, nx, ny};
        used = 2;
      }
    }
    // Without the walk ability the points are still consumed, but no step is stored.
    if (GetAbilityFlag(1))
      m_steps.push_back(step);
    // The next direction is measured from the last cell used, which for a run is its second one.
    prevX = used == 2 ? step.x2 : x;
    prevY = used == 2 ? step.y2 : y;
    i += used;
  }
}

// Takes one entry off the list and starts it, after checking again what the player can do now, as
// abilities, health and cells may have changed since planning.
void CPlayerSelf::TakeNextStep() {
  RD_TRY
  if (m_steps.empty())
    return;
  PathStep step = m_steps.front();
  bool run = false;
  if (step.kind == 1) {
    if (!GetAbilityFlag(1)) {
      m_steps.pop_front();
      return;
    }
  } else if (CanRun() && IsStraightRun(step.x, step.y, step.x2, step.y2)) {
    run = true;
  } else if (CanRun() || GetAbilityFlag(1)) {
    // Not in line, or no running: the two cells one by one.
    m_steps.pop_front();
    // Pushed in reverse order, so that the nearer cell ends up in front and is walked first.
    m_steps.push_front(PathStep{1, step.x2, step.y2, -1, -1});
    m_steps.push_front(PathStep{1, step.x, step.y, -1, -1});
    step = m_steps.front();
  } else {
    m_steps.pop_front();
    return;
  }
  // Removed before it starts, so m_steps holds only what is still to come and DOEndMove can tell
  // whether anything is left.
  m_steps.pop_front();
  const bool hasPath = !m_pathRecord.points.empty();
  if (!run) {
    if (CanStepOn(step.x, step.y)) {
      // A step that cannot start leaves nothing moving, so held buttons
      // plan again.
      m_nMoving = StartWalkStep(step.x, step.y) ? 1 : 0;
    } else if (hasPath) {
      const PathRecord::Point& last = m_pathRecord.points.back();
      // A blocked cell in the middle of a recorded path makes a new plan to the path's end. If the
      // blocked cell is that end, planning again is skipped.
      if (int32_t(last.x) != step.x || int32_t(last.y) != step.y)
        SetAutoMove(m_pathRecord.targetId, int32_t(last.x), int32_t(last.y));
    }
    return;
  }
  // Both cells must be free, or the run does not start at all; it is not cut down to a walk.
  if (CanStepOn(step.x, step.y) && CanStepOn(step.x2, step.y2)) {
    m_nMoving = StartRunStep(step.x, step.y, step.x2, step.y2) ? 1 : 0;
  } else if (hasPath) {
    const PathRecord::Point& last = m_pathRecord.points.back();
    SetAutoMove(m_pathRecord.targetId, int32_t(last.x), int32_t(last.y));
  }
  RD_CATCH("CPlayerSelf::TakeNextStep")
}

// Returns 0 and changes nothing if the cell is more than one away, which can happen when the
// player has moved since the plan was made.
int CPlayerSelf::StartWalkStep(int32_t x, int32_t y) {
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  if (GameUtilty::Instance().GetGridDistance(cx, cy, x, y) > 1)
    return 0;
  SetState(kStateWalk);
  // The mode must be set before UpdateMoveSpeed, which reads it, and the cell time must be in
  // place before ComputeDurations.
  m_nWalkMode = 1;
  if (!m_nKnockedBack)
    UpdateMoveSpeed();
  float px = 0, py = 0;
  m_track.GetCurPos(px, py);
  m_track.Rebase(true);
  // The track starts at the current pixel, not at the cell's centre, so a player who stands off
  // centre does not jump.
  m_track.AddGridPoint(int32_t(px), int32_t(py));
  m_track.AddGridPoint(CellCenterX(x), CellCenterY(y));
  m_track.ComputeDurations(false);
  const int32_t dir = MoveDir(cx, cy, x, y);
  if (m_avatar && m_avatar->GetDir() != dir)
    TurnTo(dir);
  int32_t sx = 0, sy = 0;
  ServerCell(sx, sy);
  // No request is sent when the server already has the player on this cell, as when only the drawn
  // position lags behind.
  if (sx != x || sy != y) {
    m_nMoving = 1;
    SendMoveReqToServer(x, y, 1);
  }
  return 1;
}

int CPlayerSelf::StartRunStep(int32_t x, int32_t y, int32_t x2, int32_t y2) {
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  // Tested before any state changes, so a return of 0 leaves the player as it was.
  if (MoveDir(cx, cy, x, y) != MoveDir(x, y, x2, y2))
    return 0;
  SetState(kStateRun);
  m_nWalkMode = 0;
  if (!m_nKnockedBack)
    UpdateMoveSpeed();
  float px = 0, py = 0;
  m_track.GetCurPos(px, py);
  m_track.Rebase(true);
  m_track.AddGridPoint(int32_t(px), int32_t(py));
  m_track.AddGridPoint(CellCenterX(x), CellCenterY(y));
  // The track passes through the centre of the first cell, but the server gets a single request
  // that names the second.
  m_track.AddGridPoint(CellCenterX(x2), CellCenterY(y2));
  m_track.ComputeDurations(false);
  m_nMoving = 1;
  const int32_t dir = MoveDir(cx, cy, x2, y2);
  if (m_avatar && m_avatar->GetDir() != dir)
    TurnTo(dir);
  SendMoveReqToServer(x2, y2, 0);
  return 1;
}

void CPlayerSelf::UpdateMoveSpeed() {
  const int32_t s = m_property ? m_property->GetMoveInterval() : 0;
  // Not positive: the times would divide by it; they stay as they were.
  if (s <= 0)
    return;
  // A walked cell takes twice as long as a run one. With an interval of 600 and a divisor of 2,
  // that is 600 against 300.
  const float walk = 2.0f * float(s) / m_fStepDivisor;
  if (m_nWalkMode == 1) {
    m_track.SetCellTime(walk);
  } else {
    // A shorter interval speeds up the animation: a base of 600 with an interval of 300 gives a
    // rate of 2.
    SetAvatarSpeedRate(float(m_nBaseMoveDuration) / float(s));
    m_track.SetCellTime(float(s) / m_fStepDivisor);
  }
  // Stored in both modes, so the walk time stays up to date during a run.
  m_nWalkStepTime = SaturatingInt32(walk);
}

void CPlayerSelf::NextStepOrIdle() {
  if (!m_steps.empty())
    TakeNextStep();
  else
    SetState(kStateIdle);
}

void CPlayerSelf::SlideToPixel(int32_t x, int32_t y) {
  float px = 0, py = 0;
  m_track.GetCurPos(px, py);
  m_track.Rebase(true);
  // Compared in whole pixels. When already there, the track is left without new points.
  if (int32_t(px) == x && int32_t(py) == y)
    return;
  m_track.AddGridPoint(int32_t(px), int32_t(py));
  m_track.AddGridPoint(x, y);
  m_track.ComputeDurations(false);
}

void CPlayerSelf::ClearPath() {
  m_steps.clear();
  m_pathRecord.Reset();
}

// Unlike ClearPath, this leaves m_steps alone and resets the map jump route as well.
void CPlayerSelf::ClearAutoMove() {
  MapJumpGraph::Instance()->Reset();
  m_pathRecord.Reset();
}

void CPlayerSelf::ResumePath() {
  RD_TRY
  const int32_t x = m_nResumeX, y = m_nResumeY, id = m_nResumeId;
  // Cleared before the checks, so a stored goal is used once even if this call gives up early.
  m_nResumeX = m_nResumeY = m_nResumeId = -1;
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (!terrain || x < 0 || y < 0 || x >= terrain->GetWidth() || y >= terrain->GetHeight())
    return;
  int32_t sx = 0, sy = 0;
  // The path starts from the server's cell, not the drawn one, so that the first step matches what
  // the server expects.
  ServerCell(sx, sy);
  if (sx == x && sy == y)
    return;
  ClearPath();
  StopTrack();
  Track track;
  terrain->GetAStarTrack(sx, sy, x, y, track, 1);
  // The whole path is recorded beside the steps, because TakeNextStep needs its last point to plan
  // again when blocked.
  for (const TrackPoint& p : track)
    m_pathRecord.points.push_back(PathRecord::Point{p.x, p.y, 0});
  if (!track.empty()) {
    m_pathRecord.targetX = x;
    m_pathRecord.targetY = y;
    m_pathRecord.targetId = id;
    std::vector<TrackPoint> points;
    points.reserve(track.size() + 1);
    points.push_back(TrackPoint{float(sx), float(sy), 0});
    points.insert(points.end(), track.begin(), track.end());
    BuildStepList(points);
  } else if (id != 0) {
    SelectNpcByTableId(id);
  }
  NextStepOrIdle();
  RD_CATCH("CPlayerSelf::ResumePath")
}

// Decides what follows a finished step. A pending skill comes first, then arrival at an
// auto-move's role, then a skill stored for after the step. After these, an empty list leads to
// targets, held buttons or an NPC, and a filled one to the next step.
int CPlayerSelf::DOEndMove() {
  RD_TRY
  const bool hadSteps = !m_steps.empty();
  // Cleared first; starting another step sets it again.
  m_nMoving = 0;
  if (m_dwPendingSkill != 0) {
    ClearPath();
    SetState(kStateSkill);
    return 1;
  }
  // An auto-move that has reached its role walks no further.
  if (IsAutoMoving() && !m_pathRecord.points.empty() && FindAutoMoveArrival()) {
    // The resume cell goes too, so the walk that has just arrived is not taken up again.
    m_nResumeX = m_nResumeY = -1;
    m_pathRecord.Reset();
    m_steps.clear();
  }
  if (m_skillAfterStep.skillId != 0) {
    if (!m_skillAfterStep.targets.empty())
      m_skillTarget = m_skillAfterStep.targets.front();
    ClearPath();
    // Copied out before the record is cleared, and the record is cleared before the cast so that
    // the skill is not cast again after the next step.
    const int32_t skill = m_skillAfterStep.skillId;
    m_skillAfterStep.skillId = 0;
    m_skillAfterStep.targets.clear();
    CastSkillNow(skill);
    return 1;
  }
  if (!hadSteps) {
    if (m_attackTarget && !m_nRightHeld) {
      ApproachTarget();
    } else if (m_followTarget != 0) {
      SetState(kStateFollow);
    } else if (m_pathRecord.targetId == -1) {
      int32_t x = 0, y = 0, cx = 0, cy = 0;
      CursorCell(x, y);
      OwnCell(cx, cy);
      const bool onSelf = x == cx && y == cy;
      RDSmartPtr<RoleCL> over = GameSence::Instance()->GetMouseOverRole();
      if (m_nLeftHeld && !onSelf && over && over->GetRoleType() != kRoleTypeNpc) {
        // The stamp is zeroed before the update is called, so the time of the last held step does
        // not count against this one.
        m_dwLeftHeldStep = 0;
        PlayerSelfUpdata();
      } else if (m_nRightHeld && !onSelf) {
        m_dwRightHeldStep = 0;
        PlayerSelfUpdata();
      } else {
        DoPickUpItem(1);
        m_nState = kStateIdle;
      }
    } else {
      SelectNpcByTableId(m_pathRecord.targetId);
      // Reset after use, so that later steps do not select the NPC again.
      m_pathRecord.targetId = -1;
    }
    return 1;
  }
  // Ends the walk early but tidily: a player between cells slides to the centre of the current
  // one, and the remaining steps are dropped.
  auto settle = [this]() {
    float px = 0, py = 0;
    m_track.GetCurPos(px, py);
    const int32_t cx = CellCenterX(CellOfPixelX(int32_t(px))), cy = CellCenterY(CellOfPixelY(int32_t(py)));
    if (int32_t(px) != cx || int32_t(py) != cy)
      SlideToPixel(cx, cy);
    m_steps.clear();
  };
  // Steps are still left, but the target is already in reach, so walking on would be pointless.
  if (m_attackTarget && IsInReach(m_attackTarget.get(), m_nAttackReach)) {
    settle();
  } else if (m_skillTarget && IsSkillTargetInRange()) {
    settle();
    CastSkillNow(int32_t(m_skillTarget->GetSkillId()));
  }
  if (!m_steps.empty())
    TakeNextStep();
  else
    SetState(kStateIdle);
  return 1;
  RD_CATCH("CPlayerSelf::DOEndMove")
}

void CPlayerSelf::IdleProc() {
  RD_TRY
  // Standing on another role's cell: back to the server's cell.
  if (TerrainCL* terrain = GameSence::Instance()->GetTerrain()) {
    int32_t x = 0, y = 0;
    OwnCell(x, y);
    // A pass-marked cell may be shared. Elsewhere the idle work is skipped only if the player was
    // really moved back.
    if (!terrain->IsPassMark(x, y) && GameSence::Instance()->GetOtherRoleOnGrid(x, y) && BackToServerPos())
      return;
  }
  ResetSkillAction();
  m_nMoving = 0;
  StopTrack();
  // Death can come during another state; idling is where it is noticed if the avatar does not show
  // it yet.
  if (!m_nAlive && AvatarAction() != kMoveDie) {
    m_nState = kStateDie;
    return;
  }
  const bool mounted = RoleOnHourse();
  // A special mount uses the action on foot, here and in PlayStepProc.
  const int32_t wanted = mounted ? (IsSpecialMount() ? kMoveStand : kMoveMountedStand) : kMoveStand;
  if (m_avatar && GetCurAction() != wanted)
    SetCurAction(wanted);
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBattleSettingData* battle = settings ? settings->GetBattleSetting() : nullptr;
  // The size test must come first, since index 4 needs at least five entries.
  if (battle && battle->m_BattleSettingData.size() > 4 && battle->m_BattleSettingData[4] && m_nTranslucentB == 0) {
    const int32_t skill = GetLearnedSkillID(int32_t(kTalismanLinkage));
    if (const SkillRecord* row = skill ? CDBManager::Instance()->FindSkill(skill) : nullptr)
      if ((row->JuJuType == 1 || row->JuJuType == 2) && CheckJuJuOnRole(row->JuJuType))
        CastSkill(skill, 0);
  }
  // A recorded goal survives an interruption, so standing idle takes the auto-move up again. A
  // value of -1 means no goal.
  if (m_pathRecord.targetX != -1 && m_pathRecord.targetY != -1)
    SetAutoMove(m_pathRecord.targetId, m_pathRecord.targetX, m_pathRecord.targetY);
  RD_CATCH("CPlayerSelf::IdleProc")
}

// Shared by WalkProc and RunProc, which set the mode and speed before calling it.
void CPlayerSelf::PlayStepProc(bool run) {
  AvatarCL* avatar = m_avatar.get();
  if (avatar)
    avatar->SetHold(0);
  const bool mounted = RoleOnHourse();
  const bool special = mounted && IsSpecialMount();
  int32_t wanted = 0;
  // runLook changes only the action shown; the speed still follows the walk mode.
  if (run || ClientStateCL::Instance().runLook.load() != 0)
    wanted = mounted ? (special ? kMoveStand : kMoveMountedRun) : kMoveRun;
  else
    wanted = mounted ? (special ? kMoveStand : kMoveMountedWalk) : kMoveWalk;
  if (avatar && GetCurAction() != wanted) {
    SetCurAction(wanted);
    m_nFootsteps = 0;
  }
  FaceServerDir();
  // The sound is limited by a count below 2, which starts over on the avatar's last frame or when
  // the action changes.
  if (m_nFootsteps < 2)
    PlayStepSound();
  if (avatar && avatar->IsLastFrame())
    m_nFootsteps = 0;
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  // No points left on the track means that the step is finished, and DOEndMove picks what follows.
  if (m_track.GetPointCount() > 0)
    m_nMoving = 1;
  else
    DOEndMove();
}

void CPlayerSelf::WalkProc() {
  RD_TRY
  ResetSkillAction();
  m_nWalkMode = 1;
  if (!m_nKnockedBack)
    UpdateMoveSpeed();
  // A forced run switches the mode and recomputes the speed before the state changes, so the run
  // does not begin at walking pace.
  if (m_nForceRun) {
    m_nWalkMode = 0;
    if (!m_nKnockedBack)
      UpdateMoveSpeed();
    SetState(kStateRun);
    return;
  }
  // Losing the walk ability in the middle of a step ends it in idle.
  if (!GetAbilityFlag(1)) {
    SetState(kStateIdle);
    return;
  }
  PlayStepProc(false);
  RD_CATCH("CPlayerSelf::WalkProc")
}

void CPlayerSelf::RunProc() {
  RD_TRY
  ResetSkillAction();
  m_nWalkMode = 0;
  if (!m_nKnockedBack)
    UpdateMoveSpeed();
  // A forced run goes on even when CanRun says no, for example at low health; otherwise the run
  // stops in idle.
  if (!CanRun() && !m_nForceRun) {
    SetState(kStateIdle);
    return;
  }
  PlayStepProc(true);
  RD_CATCH("CPlayerSelf::RunProc")
}
