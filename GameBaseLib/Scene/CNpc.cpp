#include "GameBaseLib/Scene/CNpc.h"

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/TerrainCL.h"

CNpc::CNpc(ICanvas* canvas) : CMonster(canvas) {
  m_nRoleType = kRoleTypeNpc;
  m_nInteraction = 1;
  m_dwIdleStamp = GetLogicClock();
  // 16 to 24 seconds of standing before the random action.
  m_nIdleInterval = kIdleInterval + 1000 * GameRandom::Instance().Next(5);
}

CNpc::~CNpc() = default;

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
