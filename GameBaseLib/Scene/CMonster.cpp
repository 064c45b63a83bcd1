#include "GameBaseLib/Scene/CMonster.h"

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

CMonster::CMonster(ICanvas* canvas) : RoleCL(canvas, AvatarDrawOrder::Instance()) {
  RD_TRY
  m_nRoleType = kRoleTypeMonster;
  m_nState = kStateIdle;
  m_nBaseMoveDuration = kMoveInterval;
  if (m_property) {
    m_property->SetMoveInterval(kMoveInterval);
    m_property->GetProp().moveInterval = kMoveInterval;
  }
  m_track.SetCellTime(float(kMoveInterval));
  RD_CATCH("CMonster::CMonster")
}

CMonster::~CMonster() = default;

void CMonster::ClearAlive() {
  m_dwDeathStamp = GetLogicClock();
  m_nAlive = 0;
}

void CMonster::OnUpdate() {
  RD_TRY
  RoleCL::OnUpdate();
  RD_CATCH("CMonster::OnUpdate")
}

void CMonster::SetMonsterID(uint32_t id) {
  RD_TRY
  m_nMonsterId = id & 0xFFFFu;
  DBTable* table = CDBManager::Instance()->GetMonsterTable();
  const MonsterRecord* row = table ? table->FindByKey<MonsterRecord>(m_nMonsterId) : nullptr;
  if (!row)
    return;
  const char* const names[kStateSounds] = {row->StandSound, row->AttackSound, row->DamageSound, row->DieSound};
  for (int slot = 0; slot < kStateSounds; ++slot)
    if (std::string(names[slot]) != "0")
      m_soundNames[slot] = std::string("Sound/Monster/") + names[slot];
  RD_CATCH("CMonster::SetMonsterID")
}
