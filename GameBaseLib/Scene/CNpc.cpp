#include "GameBaseLib/Scene/CNpc.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

namespace {

constexpr int32_t kNpcStand = 0;
constexpr int32_t kNpcRandomAction = 11;

} // namespace

CNpc::CNpc(ICanvas* canvas) : CMonster(canvas) {
  RD_TRY
  m_nRoleType = kRoleTypeNpc;
  m_nCanTalk = 1;
  RestartStandPeriod();
  RD_CATCH("CNpc::CNpc")
}

CNpc::~CNpc() = default;

void CNpc::RestartStandPeriod() {
  m_dwIdleStamp = GetLogicClock();
  // 16 to 24 seconds: the remainder keeps the sign of the random number.
  m_nIdleInterval = kIdleInterval + 1000 * GameRandom::Instance().Next(5);
}

void CNpc::TakeGrid(int x, int y) {
  RD_TRY
  RoleCL::TakeGrid(x, y);
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (terrain && m_nTakenX >= 0 && m_nTakenY >= 0 && m_nTakenX < terrain->GetWidth() &&
      m_nTakenY < terrain->GetHeight())
    terrain->SetDynamicBlock(m_nTakenX, m_nTakenY, 1);
  RD_CATCH("CNpc::TakeGrid")
}

void CNpc::ClearTakeGrid() {
  RD_TRY
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (terrain && m_nTakenX >= 0 && m_nTakenY >= 0 && m_nTakenX < terrain->GetWidth() &&
      m_nTakenY < terrain->GetHeight())
    terrain->SetDynamicBlock(m_nTakenX, m_nTakenY, 0);
  RoleCL::ClearTakeGrid();
  RD_CATCH("CNpc::ClearTakeGrid")
}

void CNpc::IdleProc() {
  RD_TRY
  if (!m_nAlive && m_track.GetPointCount() == 0) {
    SetState(kStateDie);
    DieProc();
    return;
  }
  if (GetCurAction() != kNpcStand) {
    SetCurAction(kNpcStand);
    RestartStandPeriod();
  }
  // Both ends of the period on the logic clock: the millisecond tick and
  // the logic clock part ways whenever the frame falls behind.
  if (GetLogicClock() - m_dwIdleStamp <= uint32_t(m_nIdleInterval))
    return;
  DBTable* table = CDBManager::Instance()->GetNpcTable();
  const NpcRecord* row = table ? table->FindByKey<NpcRecord>(m_nMonsterId) : nullptr;
  if (!row || !row->HasRandomAction || !m_avatar || !m_pCanvas)
    return;
  const uint32_t picture = uint32_t(uint64_t(int64_t(m_avatar->GetPartId(AvatarCL::kBody)) * 100000 + 11400));
  if (m_pCanvas->GetTexture(picture)) {
    SetState(kStateNpcAction);
    return;
  }
  // Not there yet: keep standing and ask for it until it comes.
  SetState(kStateIdle);
  m_pCanvas->RequestImagePack(picture);
  RD_CATCH("CNpc::IdleProc")
}

void CNpc::IdleShowProc() {
  RD_TRY
  if (GetCurAction() != kNpcRandomAction) {
    SetCurAction(kNpcRandomAction);
    return;
  }
  if (m_avatar && m_avatar->IsLastFrame())
    SetState(kStateIdle); // the stand that follows starts a new period
  RD_CATCH("CNpc::IdleShowProc")
}

void CNpc::AnalyzeName(std::vector<std::string>& lines) const {
  const size_t n = m_strName.size() < kNameBytes ? m_strName.size() : kNameBytes;
  std::string line;
  for (size_t i = 0; i < n; ++i) {
    const char c = m_strName[i];
    if (c != '\\') {
      line += c;
      continue;
    }
    if (i + 1 < n && m_strName[i + 1] == 'n') {
      if (i != 0)
        lines.push_back(line);
      line.clear();
      ++i;
    }
    // Any other backslash is dropped.
  }
  if (!line.empty())
    lines.push_back(line);
}
