// CMagicCL: the sub-magics an effect starts and its successor.
#include <set>

#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/Magic/CMagicCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/MagicPixel.h"

namespace {

// The generation of the effects being made now: 0 unless an effect's
// sub-magic or successor is being made. Game thread only.
int32_t g_creatingGeneration = 0;

// Makes what an effect of `generation` creates one generation younger.
class SubMagicLineage {
public:
  explicit SubMagicLineage(int32_t generation) : saved_(g_creatingGeneration) { g_creatingGeneration = generation + 1; }
  ~SubMagicLineage() { g_creatingGeneration = saved_; }
  SubMagicLineage(const SubMagicLineage&) = delete;
  SubMagicLineage& operator=(const SubMagicLineage&) = delete;

private:
  int32_t saved_;
};

// False, logged once per magic id, for an effect of the last generation: a
// template that starts itself (or a ring of templates that start each other)
// would otherwise recurse until the stack ends, or keep one update walk
// going for ever.
bool SubMagicLineageAllows(int32_t generation, int32_t magicId) {
  if (generation < CMagicCL::kMaxSubMagicGenerations)
    return true;
  static std::set<int32_t> reported;
  if (reported.insert(magicId).second)
    RDLogCL::Instance()->LogF("magic %d: sub-magics and successors %d generations deep; no more are made", magicId,
                              CMagicCL::kMaxSubMagicGenerations);
  return false;
}

Point SubMagicRolePos(const CMagicCL::RoleHandle& role) {
  float x = 0, y = 0;
  role->GetPos(x, y);
  return {MagicTrunc(x), MagicTrunc(y)};
}

} // namespace

int32_t CMagicCL::CreatingGeneration() { return g_creatingGeneration; }

Point CMagicCL::GetTargetPosition(const RoleHandle& target) {
  if (!target)
    return {};
  const Point p = SubMagicRolePos(target);
  if (target->GetRoleType() != kRoleTypeTargetPoint)
    return p;
  return {(p.x / 64) * 64 + 32, (p.y / 32) * 32 + 16};
}

void CMagicCL::PlaceInPlace(std::vector<Point>& points, std::vector<RoleHandle>& roles) {
  const RoleHandle under = RoleAtPoint(m_Pos.x, m_Pos.y);
  if (!m_Arrived && under) {
    points[0] = SubMagicRolePos(under);
    roles[1] = under;
  } else {
    points[0] = m_Anchor;
  }
  points[1] = points[0];
  if (roles[0])
    points[0] = SubMagicRolePos(roles[0]);
}

void CMagicCL::ProcessSubMagics(const std::vector<Point>& points, const std::vector<RoleHandle>& roles,
                                int32_t groupId) {
  for (int32_t i = 0; i < m_SubMagicCount; ++i) {
    const SubMagicInfo* entry = m_SubMagics[size_t(i)];
    if (entry && TryCreateSubMagic(*entry, points, roles, groupId))
      m_SubMagics[size_t(i)] = nullptr;
  }
}

bool CMagicCL::TryCreateSubMagic(const SubMagicInfo& entry, const std::vector<Point>& points,
                                 const std::vector<RoleHandle>& roles, int32_t groupId) {
  // Whether the occasion holds now, decided before the template is looked
  // up: every armed entry is asked every frame, and most are not due.
  const int32_t occasion = entry.m_Occasion;
  const bool periodic = occasion == MagicDef::kOccasionPeriodic;
  bool now = false, done = false;
  switch (occasion) {
  case MagicDef::kOccasionAfterTime: now = int64_t(m_Elapsed) >= int64_t(entry.m_Time); break;
  case MagicDef::kOccasionCreate: now = m_State == 0; break;
  case MagicDef::kOccasionEnd: now = m_State == 3; break;
  case MagicDef::kOccasionHitRoleOnce: now = done = m_HitRole; break;
  case MagicDef::kOccasionHitPointOnce: now = done = m_HitPoint; break;
  case MagicDef::kOccasionCreateAndEnd:
    now = m_State == 0 || m_State == 3;
    done = m_State == 3;
    break;
  case MagicDef::kOccasionPeriodic: {
    // One due time for all the effect's periodic entries, set at the
    // set-up. An update that comes a whole period late misses the window
    // for good.
    const int64_t due = m_State == 0 ? int64_t(entry.m_Time) : int64_t(m_NextPeriodic), elapsed = m_Elapsed;
    now = due < elapsed && elapsed < due + entry.m_Time;
    break;
  }
  case MagicDef::kOccasionHitRole: now = m_HitRole; break;
  case MagicDef::kOccasionHitPoint: now = m_HitPoint; break;
  default: return false;
  }
  if (!now && !(periodic && m_State == 0))
    return false;
  // Missing: the entry stays armed and is tried again.
  const CMagicTemplateCL* tpl = CMagicTemplateManagerCL::Instance().GetTemplateByID(entry.m_MagicID);
  if (!tpl)
    return false;
  if (periodic) {
    if (m_State == 0)
      m_NextPeriodic = uint32_t(entry.m_Time);
    if (now)
      m_NextPeriodic = uint32_t(int64_t(m_Elapsed) + entry.m_Time);
  }
  if (!now)
    return false;

  std::vector<Point> at = points;
  std::vector<RoleHandle> with = roles;
  at.resize(2);
  with.resize(2);
  if (entry.m_InPlace) {
    PlaceInPlace(at, with);
  } else {
    // A sub-magic that starts from a role needs that role still standing on
    // the point the effect recorded for it.
    const int32_t from = tpl->m_SourcePosition & 0xFF;
    if (from == MagicDef::kPosSourceRole && RoleAtPoint(at[0].x, at[0].y) != with[0])
      return true;
    if (from == MagicDef::kPosTargetRole && RoleAtPoint(at[1].x, at[1].y) != with[1])
      return true;
  }

  if (!SubMagicLineageAllows(m_Generation, entry.m_MagicID))
    return true; // for good: armed, it would try again on the next update
  const SubMagicLineage lineage(m_Generation);
  MagicRequest request;
  request.m_Canvas = m_Canvas;
  request.m_MagicID = entry.m_MagicID;
  request.m_Points = std::move(at);
  request.m_Roles = std::move(with);
  request.m_GroupID = groupId;
  request.m_IsSelf = m_IsSelf;
  request.m_Budget = m_Budget;
  const bool created = CMagicManagerCL::GetManager().CreateMagic(request) != 0;
  if (created && entry.m_Occasion >= 1 && entry.m_Occasion <= 6)
    done = true;
  return done;
}

void CMagicCL::SpawnSuccessor(int32_t ownTemplateId) {
  if (m_NextMagicID == 0 || m_NextMagicID == -1 || m_State != 3)
    return;
  const CMagicTemplateManagerCL& templates = CMagicTemplateManagerCL::Instance();
  const CMagicTemplateCL* next = templates.GetTemplateByID(m_NextMagicID);
  if (!next)
    return;
  std::vector<Point> at = m_Points;
  std::vector<RoleHandle> with = m_Roles;
  const CMagicTemplateCL* own = ownTemplateId != 0 ? templates.GetTemplateByID(ownTemplateId) : nullptr;
  if (own && own->m_CollideType != MagicDef::kCollideNone && !m_Arrived) {
    // A projectile that ended short of its target hands over where it is.
    PlaceInPlace(at, with);
  } else if (next->m_FollowType == MagicDef::kFollowTarget && RoleAtPoint(at[1].x, at[1].y) != with[1]) {
    return;
  }
  if (!SubMagicLineageAllows(m_Generation, m_NextMagicID))
    return;
  const SubMagicLineage lineage(m_Generation);
  MagicRequest request;
  request.m_Canvas = m_Canvas;
  request.m_MagicID = m_NextMagicID;
  request.m_Points = std::move(at);
  request.m_Roles = std::move(with);
  request.m_IsSelf = m_IsSelf;
  request.m_Budget = m_Budget;
  CMagicManagerCL::GetManager().CreateMagic(request);
}
