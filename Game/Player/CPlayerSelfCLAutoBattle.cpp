// The local player's automatic battle: find a monster, select it or cast at
// it, or walk to a random reachable cell of the map around the anchor.
#include <algorithm>
#include <cstdlib>

#include "Core/Log/CatchAll.h"
#include "Game/Downloads/OrderStatisticList.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "Platform/Os/Tick.h"

namespace {

// How far around the anchor the battle roams: on real maps the whole map.
constexpr int64_t kRoamCells = 5000;
// The role's profession (job) attribute: 1 fights by hand, 2 casts.
constexpr int kJobAttribute = 1;
constexpr int32_t kJobWarrior = 1, kJobMage = 2;
// The skill family the battle casts, and its pace (millisecond tick).
constexpr int32_t kBattleSkillFamily = 6;
constexpr uint32_t kBattleCastGap = 1000;

} // namespace

SceneCell CPlayerSelfCL::FindPosInRect(TerrainCL& terrain, GameRandom& random, const SceneRect& rect, int32_t startX,
                                       int32_t startY, Track& path) {
  path.clear();
  const int64_t width = std::max<int64_t>(int64_t(rect.right) - rect.left, 0);
  const int64_t height = std::max<int64_t>(int64_t(rect.bottom) - rect.top, 0);
  OrderStatisticList cells(size_t(width * height));
  while (cells.Size() != 0) {
    const size_t place = size_t(std::abs(int64_t(random.Next(int32_t(cells.Size())))));
    // Column by column, as the cells are listed.
    const size_t cell = cells.At(place);
    const int32_t x = int32_t(rect.left + int64_t(cell) / height);
    const int32_t y = int32_t(rect.top + int64_t(cell) % height);
    if (!terrain.IsBlock(x, y) && terrain.GetAStarTrack(startX, startY, x, y, path, 0))
      return {x, y};
    cells.Erase(cell);
  }
  path.clear();
  return {-1, -1};
}

SceneCell CPlayerSelfCL::FindPosInRect(const SceneRect& rect, int32_t startX, int32_t startY) {
  RD_TRY
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (!terrain) {
    m_autoPath.clear();
    return {-1, -1};
  }
  return FindPosInRect(*terrain, GameRandom::Instance(), rect, startX, startY, m_autoPath);
  RD_CATCH("CPlayerSelfCL::FindPosInRect")
  return {-1, -1};
}

void CPlayerSelfCL::AutoBattleStep() {
  RD_TRY
  if (!m_bAutoBattle) {
    m_nAutoBattleSkill = 0;
    m_dwLastAutoCast = 0;
    m_autoPath.clear();
    m_autoBattleAnchor = {-1, -1};
    return;
  }
  GameSence* scene = GameSence::Instance();
  // A target that died or left is let go, so the next monster is taken.
  if (m_autoBattleTarget &&
      (!m_autoBattleTarget->IsAlive() || scene->GetRoleByID(m_autoBattleTarget->GetID()) != m_autoBattleTarget))
    m_autoBattleTarget.Reset();
  if (m_nState != kStateIdle && m_nState != kStateBattleIdle)
    return;
  int32_t ownX = 0, ownY = 0;
  OwnCell(ownX, ownY);
  if (m_autoBattleAnchor.x == -1 && m_autoBattleAnchor.y == -1)
    m_autoBattleAnchor = {ownX, ownY};
  if (RDSmartPtr<CMonster> monster = scene->GetNearestMonster()) {
    const int32_t job = m_property ? m_property->GetProp().attributes[kJobAttribute] : 0;
    if (job == kJobWarrior) {
      if (!m_selectedRole)
        m_selectedRole = RDSmartPtr<RoleCL>(monster.get());
    } else if (job == kJobMage) {
      if (!m_autoBattleTarget) {
        m_autoBattleTarget = RDSmartPtr<RoleCL>(monster.get());
        m_skillTarget = RDSmartPtr<AttacAbleObject>(monster.get());
        scene->SetMouseOverRole(m_autoBattleTarget);
      }
      const uint32_t now = Os::GetTickCount();
      if (now - m_dwLastAutoCast > kBattleCastGap && m_skillTarget) {
        m_nAutoBattleSkill = GetLearnedSkillID(kBattleSkillFamily);
        m_skillTarget->SetSkillId(m_nAutoBattleSkill);
        if (IsSkillTargetInRange()) {
          CastSkill(m_nAutoBattleSkill, 0);
          m_dwLastAutoCast = now;
        } else {
          int32_t tx = 0, ty = 0;
          m_skillTarget->GetGrid(tx, ty);
          DoLbtnClickTerrain(scene->GetTerrain(), tx, ty);
        }
      }
    }
    return;
  }
  TerrainCL* terrain = scene->GetTerrain();
  if (!terrain)
    return;
  SceneRect rect;
  rect.left = int32_t(std::max<int64_t>(int64_t(m_autoBattleAnchor.x) - kRoamCells, 0));
  rect.top = int32_t(std::max<int64_t>(int64_t(m_autoBattleAnchor.y) - kRoamCells, 0));
  rect.right = int32_t(std::min<int64_t>(int64_t(m_autoBattleAnchor.x) + kRoamCells, terrain->GetWidth()));
  rect.bottom = int32_t(std::min<int64_t>(int64_t(m_autoBattleAnchor.y) + kRoamCells, terrain->GetHeight()));
  const SceneCell cell = FindPosInRect(rect, ownX, ownY);
  if (cell.x != -1 || cell.y != -1)
    MoveToCell(terrain, cell.x, cell.y);
  RD_CATCH("CPlayerSelfCL::AutoBattleStep")
}
