// CMagicCL: where an effect starts and goes, its direction, its track, its
// arrival and what it collides with.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Util/StringHelpers.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/Magic/CMagicCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Magic/MagicStyleTable.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "GameBaseLib/Terrain/ITerrain.h"

namespace {

// "X|Y" (blanks ignored) as a pixel offset; anything else stays (0, 0).
Point ParseMagicOffset(const std::vector<std::string>& list, size_t i) {
  // A list shorter than 16 entries is fine: the directions it lacks get a zero offset.
  if (i >= list.size() || list[i].empty())
    return {};
  std::vector<std::string> parts;
  // Only exactly two parts are accepted: "12|-5" gives (12, -5), while "12" or "1|2|3" gives (0,
  // 0). atoi turns a part that is not a number into 0 by itself, so "a|5" gives (0, 5).
  if (SplitString(list[i], &parts, '|', true) != 2)
    return {};
  return {std::atoi(parts[0].c_str()), std::atoi(parts[1].c_str())};
}

// A null handle and a plain target point both count as no role, so a true answer also means that
// the handle may be dereferenced.
bool IsMagicRole(const CMagicCL::RoleHandle& role) { return role && role->GetRoleType() != kRoleTypeTargetPoint; }

// The role must not be null; GetPosition tests it with IsMagicRole first. The position is cut to
// whole pixels but stays in floats.
MagicPointF MagicRolePos(const CMagicCL::RoleHandle& role) {
  float x = 0, y = 0;
  role->GetPos(x, y);
  return {float(MagicTrunc(x)), float(MagicTrunc(y))};
}

ITerrain* MagicTerrain() {
  IGameSence* scene = GetGameSence();
  return scene ? scene->GetTerrain() : nullptr;
}

} // namespace

// ExtendLine adds this length to a point, so from a point on the map a flight reaches or passes
// the map's edge, whichever way it goes.
float CMagicCL::FlightLength() {
  int64_t width = 0, height = 0;
  MapSize(width, height);
  return float(std::max(width, height));
}

// Cells are 64 x 32 pixels, so the vertical distance is doubled for the angle and the result
// halved again. With a (0, 0), b (64, 32) and length 100: dx 64, dy2 64, tangent 1, giving (164,
// 82). For b left of a both the tangent's sign and e flip, so the line still runs on past b. When
// a and b coincide it runs downwards.
MagicPointF CMagicCL::ExtendLine(float length, MagicPointF a, MagicPointF b) {
  if (std::fabs(a.x - b.x) < 1)
    return {b.x, b.y < a.y ? b.y - length : b.y + length};
  const int64_t dx = int64_t(MagicTrunc(b.x)) - MagicTrunc(a.x);
  const int64_t dy2 = ((int64_t(MagicTrunc(b.y)) - MagicTrunc(a.y)) * 64) / 32;
  const double e = b.x < a.x ? -double(length) : double(length);
  return {float(b.x + e), float(b.y + std::tan(std::atan2(double(dy2), double(dx))) * e * 0.5)};
}

MagicPointF CMagicCL::GetPosition(int32_t kind, bool forSource) {
  switch (kind & 0xFF) {
  case MagicDef::kPosRequestPoint: {
    // The one kind that depends on forSource: point 0 for the start, point 1 for the destination.
    const Point p = m_Points[forSource ? 0 : 1];
    return {float(p.x), float(p.y)};
  }
  case MagicDef::kPosTargetPoint: return {float(m_Points[1].x), float(m_Points[1].y)};
  case MagicDef::kPosSourcePoint: return {float(m_Points[0].x), float(m_Points[0].y)};
  case MagicDef::kPosSourceRole:
  case MagicDef::kPosTargetRole: {
    const RoleHandle& role = m_Roles[(kind & 0xFF) == MagicDef::kPosSourceRole ? 0 : 1];
    if (!IsMagicRole(role)) {
      // The caller gets no other sign than the state: SetupMotion runs on with (0, 0) and leaves
      // state 4 standing.
      m_State = 4;
      return {};
    }
    return MagicRolePos(role);
  }
  case MagicDef::kPosCellCentre5:
  case MagicDef::kPosTargetCell: {
    const Point p = m_Points[1];
    // Integer division finds the cell and half a cell is added: (130, 70) lies in cell (2, 2),
    // whose centre is (160, 80).
    return {float((p.x / 64) * 64 + 32), float((p.y / 32) * 32 + 16)};
  }
  default: return {};
  }
}

void CMagicCL::SetMoveTarget(MagicPointF destination, int32_t speed, MagicPointF start) {
  m_Track.Rebase(true);
  m_Track.SetCellTime(float(speed));
  const Point from = MagicTrunc(start), to = MagicTrunc(destination);
  // The start is both the current position and the first track point. Both points must be in the
  // track before the durations are computed from them.
  m_Track.SetPixelPos(from.x, from.y);
  m_Track.AddGridPoint(from.x, from.y);
  m_Track.AddGridPoint(to.x, to.y);
  m_Track.ComputeDurations(true);
  float x = 0, y = 0;
  m_Track.GetCurPos(x, y);
}

void CMagicCL::SetupMotion() {
  m_StartTick = m_LastTick = CMagicManagerCL::GetManager().Now();
  for (size_t i = 0; i < size_t(MagicDef::kOffsetDirections); ++i) {
    m_DrawOffsets[i] = ParseMagicOffset(m_Template->m_DrawOffsets, i);
    m_CenterOffsets[i] = ParseMagicOffset(m_Template->m_CenterOffsets, i);
  }
  // Only the effect's own copies of move type and position kind change, never the shared template.
  // This must come before GetPosition, which reads the position kind.
  if (m_MoveType == MagicDef::kMoveHoming &&
      (m_TargetPosKind == MagicDef::kPosRequestPoint || m_TargetPosKind == MagicDef::kPosTargetPoint) && m_Roles[1]) {
    // Homing on a plain point is a straight flight; on a role it aims at it.
    if (m_Roles[1]->GetRoleType() == kRoleTypeTargetPoint)
      m_MoveType = MagicDef::kMoveStraight;
    else
      m_TargetPosKind = MagicDef::kPosTargetRole;
  }
  m_Src = GetPosition(m_Template->m_SourcePosition, true);
  m_Dst = GetPosition(m_TargetPosKind, false);

  const int32_t directions = m_Template->m_AniDirction;
  RDSmartPtr<AvatarCL> avatar;
  IGameSence* scene = GetGameSence();
  // The caster's facing is used only for effects that do not move; moving ones turn towards their
  // destination further down.
  if (m_FixedDir == -1 && (m_MoveType == MagicDef::kMoveNone || m_MoveType == MagicDef::kMoveStay) &&
      IsMagicRole(m_Roles[0]) && scene)
    avatar = scene->GetRoleAvatar(*m_Roles[0]);
  // The first source that applies wins: fixed direction, avatar, single direction, then the angle
  // from source to destination. An avatar direction beyond the template's count takes the last
  // one: 6 with 4 directions gives 3. A count of 0 would give -1 here, which the clamp below
  // raises to 0.
  if (m_FixedDir != -1)
    m_Dir = m_FixedDir;
  else if (avatar)
    m_Dir = std::min(avatar->GetDir(), directions - 1);
  else if (directions == 1)
    m_Dir = 0;
  else
    m_Dir = GameUtilty::Instance().DirectionIndex(MagicTrunc(m_Src.x), MagicTrunc(m_Src.y), MagicTrunc(m_Dst.x),
                                                  MagicTrunc(m_Dst.y), directions);
  // Offsets and pictures exist for 16 directions.
  m_Dir = std::clamp(m_Dir, 0, MagicDef::kOffsetDirections - 1);
  m_PosOffset = m_CenterOffsets[size_t(m_Dir)];
  m_DrawOffset = m_DrawOffsets[size_t(m_Dir)];

  // An effect that follows a role gets no track here, as UpdateFollow places it.
  if (m_FollowType == MagicDef::kFollowNone) {
    // The destination becomes a point far behind the target, so that the flight passes through the
    // target instead of ending there.
    if (m_MoveType == MagicDef::kMoveStraight)
      m_Dst = ExtendLine(FlightLength(), m_Src, m_Dst);
    IMagicStyle* offsetStyle = m_Template->m_CreateStyle == MagicDef::kStyleOffsetPoint
                                   ? MagicStyleTable::Instance().Find(MagicDef::kStyleOffsetPoint)
                                   : nullptr;
    // The style gets its say on both points before the track is laid and the anchor is taken from
    // m_Src.
    if (offsetStyle) {
      MagicStyleContext context;
      context.m_MagicID = m_MagicID;
      context.m_CreateStyle = MagicDef::kStyleOffsetPoint;
      context.m_CreateParam = m_Template->m_CreateParam;
      context.m_Points = {MagicTrunc(m_Src), MagicTrunc(m_Dst)};
      context.m_Roles = m_Roles;
      offsetStyle->AdjustPoints(context, m_Src, m_Dst);
    }
    SetMoveTarget(m_Dst, m_Template->m_Speed, m_Src);
  }
  m_Anchor = MagicTrunc(m_Src);
  m_Pos = MagicOffset(m_Anchor, m_PosOffset);
  ITerrain* terrain = MagicTerrain();
  // The cell tested is that of the position with the centre offset, not that of the anchor.
  if (!m_Template->m_CanCreateOnFbd && terrain && terrain->IsStaticBlock(m_Pos.x / 64, m_Pos.y / 32))
    m_State = 4;
}

// The members hold whole pixels; the returned position keeps its fraction and has no centre
// offset.
MagicPointF CMagicCL::TakeTrackPosition() {
  MagicPointF p;
  m_Track.GetCurPos(p.x, p.y);
  m_Anchor = MagicTrunc(p);
  m_Pos = MagicOffset(m_Anchor, m_PosOffset);
  return p;
}

bool CMagicCL::UpdateMove() {
  const Point off = m_PosOffset;
  switch (m_MoveType) {
  case MagicDef::kMoveToTarget: {
    const MagicPointF p = TakeTrackPosition();
    const MagicPointF f = {p.x + float(off.x), p.y + float(off.y)};
    const Point t = MagicOffset(MagicTrunc(m_Dst), off);
    // With a real role as target, reaching the track's end is not enough: the role must be hit or
    // in scope. Without one, the end of the track or being within the scope of the destination
    // counts.
    const bool arrived = IsMagicRole(m_Roles[1]) ? CheckArrival(m_Roles[1], false, true, f, t)
                                                 : CheckArrival(RoleHandle(), true, false, f, t);
    // Arrival may already have run OnCollide, so the collision test is left out to keep one step
    // from handling two collisions.
    if (!arrived)
      CheckCollision();
    return true;
  }
  case MagicDef::kMoveStraight:
    TakeTrackPosition();
    CheckCollision();
    return true;
  case MagicDef::kMoveHoming: {
    // A homing flight cannot go on without a target. This is the only case in which the step
    // answers false.
    if (!m_Roles[1]) {
      m_State = 4;
      return false;
    }
    IGameSence* scene = GetGameSence();
    if (IsMagicRole(m_Roles[1]) && !(scene && scene->GetRoleByID(m_Roles[1]->GetID()))) {
      // The target left: fly on straight through the target point.
      const MagicPointF target = {float(m_Points[1].x), float(m_Points[1].y)};
      // The line runs from the original source through the requested target point, but the new
      // track starts at the present anchor.
      m_Dst = ExtendLine(FlightLength(), m_Src, target);
      AttacAbleObject* point = new AttacAbleObject();
      if (point) {
        const Point at = MagicTrunc(m_Dst);
        point->SetPos(at.x, at.y);
      }
      // The new object takes the slot of the role that left. If none could be made the slot is
      // empty, which a straight flight's step copes with.
      m_Roles[1] = RoleHandle(point);
      m_MoveType = MagicDef::kMoveStraight;
      if (m_State != 4)
        SetMoveTarget(m_Dst, m_Template->m_Speed, {float(m_Anchor.x), float(m_Anchor.y)});
      return true;
    }
    // The order matters: first the position on the old track, then the target's present place,
    // then the arrival test, and last a new track. Laying the track earlier would fill it with
    // points and hide the empty track that CheckArrival takes as arrival. Relaying it each step
    // bends the flight after a moving target.
    const MagicPointF p = TakeTrackPosition();
    m_Roles[1]->GetPos(m_Dst.x, m_Dst.y);
    const MagicPointF f = {p.x + float(off.x), p.y + float(off.y)};
    const Point t = MagicOffset(MagicTrunc(m_Dst), off);
    if (!CheckArrival(m_Roles[1], true, true, f, t))
      CheckCollision();
    if (m_State != 4)
      SetMoveTarget(m_Dst, m_Template->m_Speed, p);
    return true;
  }
  default: return true;
  }
}

bool CMagicCL::CheckArrival(const RoleHandle& target, bool trackEndCounts, bool targetIsRole, MagicPointF current,
                            Point destination) {
  // m_Arrived keeps its last value here.
  if (m_NoCollide)
    return false;
  bool arrived;
  if (trackEndCounts && m_Track.GetPointCount() == 0) {
    arrived = true;
  } else if (targetIsRole) {
    arrived = false;
    if (target) {
      // TryHitRole refuses the role it accepted last, so the scope test below is then what can
      // still report arrival.
      arrived = TryHitRole(target);
      if (!arrived && target->GetRoleType() != kRoleTypeTargetPoint &&
          m_Template->m_CollideType == MagicDef::kCollideScope) {
        float x = 0, y = 0;
        target->GetPos(x, y);
        arrived = WithinCollideScope(current, {x, y});
      }
    }
  } else {
    arrived = WithinCollideScope(current, {float(destination.x), float(destination.y)});
  }
  m_Arrived = arrived;
  if (arrived) {
    if (m_Template->m_CollideType != MagicDef::kCollideNone)
      OnCollide(targetIsRole);
    // Tested after OnCollide, so finishing on arrival overrides a collision result that stopped
    // the effect. The flag is cleared so that a later arrival cannot set the state back to 2 and
    // prolong the effect.
    if (m_DestroyFlags & MagicDef::kDestroyArrive) {
      m_DestroyFlags &= ~MagicDef::kDestroyArrive;
      m_State = 2;
    }
  }
  return arrived;
}

void CMagicCL::CheckCollision() {
  if (m_NoCollide)
    return;
  RoleHandle hitRole;
  bool roleHit = false, blockHit = false;
  // Types 1 and 6: the target, else whoever stands on the effect's cell
  // (type 1 passes its own caster).
  const auto targetOrCellRole = [&](bool casterCounts) {
    // m_Arrived tells only of the target; a hit on a bystander leaves it false.
    hitRole = m_Roles[1];
    roleHit = TryHitRole(hitRole);
    m_Arrived = roleHit;
    if (!roleHit) {
      hitRole = RoleAtPoint(m_Pos.x, m_Pos.y);
      roleHit = hitRole && (casterCounts || hitRole != m_Roles[0]);
    }
  };
  switch (m_Template->m_CollideType) {
  case MagicDef::kCollideRole: targetOrCellRole(false); break;
  case MagicDef::kCollideFlyBlock: blockHit = IsOnFlyBlock(); break;
  case MagicDef::kCollideFlyBlockRole:
    // A blocked cell goes first: the roles are then not tested and the collision counts as one
    // with a point.
    blockHit = IsOnFlyBlock();
    if (!blockHit)
      targetOrCellRole(false);
    break;
  case MagicDef::kCollideLocalPlayer:
    if (IGameSence* scene = GetGameSence())
      hitRole = scene->GetPlayerSelf();
    roleHit = TryHitRole(hitRole);
    break;
  case MagicDef::kCollideAnyRole: targetOrCellRole(true); break;
  // Tried in turn: the target on the effect's cell, the target within the scope box, then the
  // destination point within it. The last counts as a point hit, yet all three set m_Arrived.
  case MagicDef::kCollideScope: {
    const MagicPointF pos = {float(m_Pos.x), float(m_Pos.y)};
    hitRole = m_Roles[1];
    roleHit = TryHitRole(hitRole);
    if (!roleHit && IsMagicRole(hitRole)) {
      float x = 0, y = 0;
      hitRole->GetPos(x, y);
      roleHit = WithinCollideScope(pos, {x, y});
    }
    if (!roleHit)
      blockHit = WithinCollideScope(pos, m_Dst);
    m_Arrived = roleHit || blockHit;
    break;
  }
  default: return;
  }
  if (roleHit && m_MoveType == MagicDef::kMoveStraight) {
    // A straight flight that meets a role homes in on its target from here.
    m_MoveType = MagicDef::kMoveHoming;
    // hitRole cannot be null here, since each way to set roleHit requires a role.
    float x = 0, y = 0;
    hitRole->GetPos(x, y);
    SetMoveTarget({x, y}, m_Template->m_Speed, {float(m_Anchor.x), float(m_Anchor.y)});
    // This contact is not handled as a collision: OnCollide is skipped. Forgetting the last hit
    // role lets TryHitRole accept the same role again on a later homing step, which would
    // otherwise refuse it.
    m_HitRole = m_HitPoint = m_Arrived = false;
    m_LastHitRole = RoleHandle();
    return;
  }
  if ((roleHit || blockHit) && m_Template->m_CollideType != MagicDef::kCollideNone)
    OnCollide(roleHit);
}

bool CMagicCL::TryHitRole(const RoleHandle& role) {
  if (!role || role == m_LastHitRole)
    return false;
  // RoleAtPoint yields only players and monsters, so a role of another kind is never hit this way.
  if (RoleAtPoint(m_Pos.x, m_Pos.y) != role)
    return false;
  if (!role->IsAlive()) {
    // A dead role is hit while its death still plays, not after.
    IGameSence* scene = GetGameSence();
    // A dead role without an avatar still counts as hit.
    const RDSmartPtr<AvatarCL> avatar = scene ? scene->GetRoleAvatar(*role) : RDSmartPtr<AvatarCL>();
    if (avatar && avatar->GetAction() == 4 && avatar->IsLastFrame())
      return false;
  }
  // Acceptance has this side effect, so asking again about the same role in the same step answers
  // false.
  m_LastHitRole = role;
  return true;
}

CMagicCL::RoleHandle CMagicCL::RoleAtPoint(int32_t x, int32_t y) {
  IGameSence* scene = GetGameSence();
  if (!scene)
    return {};
  RoleHandle role = scene->GetRoleOnGrid(x / 64, y / 32);
  if (role && (role->GetRoleType() == kRoleTypePlayer || role->GetRoleType() == kRoleTypeMonster))
    return role;
  return {};
}

// A box, not a circle: each axis is tested alone and the limits are included. With scopes 64 and
// 32, distances of (64, 32) are inside and (65, 0) is not.
bool CMagicCL::WithinCollideScope(MagicPointF a, MagicPointF b) const {
  return std::fabs(b.x - a.x) <= float(m_Template->m_CollideScopeX) &&
         std::fabs(b.y - a.y) <= float(m_Template->m_CollideScopeY);
}

bool CMagicCL::IsOnFlyBlock() {
  ITerrain* terrain = MagicTerrain();
  // Without a terrain nothing blocks the flight.
  return terrain && terrain->IsFlyBlock(m_Pos.x / 64, m_Pos.y / 32);
}

void CMagicCL::OnCollide(bool hitRole) {
  ++m_CollideCount;
  // The two flags tell the sub-magics which kind of collision is happening and hold only during
  // ProcessSubMagics. Left set, they would make later calls look like collisions.
  m_HitRole = hitRole;
  m_HitPoint = !hitRole;
  ProcessSubMagics(m_Points, m_Roles, m_GroupID);
  m_HitRole = m_HitPoint = false;
  // Applied after the sub-magics, which therefore still see the state from before the collision. A
  // result not listed lets the effect go on and collide again.
  switch (m_Template->m_CollideResult) {
  case MagicDef::kResultFinish: m_State = 2; break;
  case MagicDef::kResultStop: m_State = 5; break;
  case MagicDef::kResultNoMoreTests: m_NoCollide = true; break;
  default: break;
  }
}
