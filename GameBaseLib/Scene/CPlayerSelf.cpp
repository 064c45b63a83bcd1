#include "GameBaseLib/Scene/CPlayerSelf.h"

#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"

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

int CPlayerSelf::IsPointIn(int x, int y) {
  RoleCL::IsPointIn(x, y);
  return 0;
}

int CPlayerSelf::HitTestAvatar(int x, int y) {
  RoleCL::HitTestAvatar(x, y);
  return 0;
}

void CPlayerSelf::ClearAlive() {
  m_nAlive = 0;
  m_skillTarget.Reset();
  m_selectedRole.Reset();
  m_markedRole.Reset();
  m_swingTarget.Reset();
  m_attackTarget.Reset();
}

void CPlayerSelf::ClearTargets() {
  m_attackTarget.Reset();
  m_skillTarget.Reset();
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
  m_nResumeX = m_nResumeY = m_nResumeId = -1;
  m_pathRecord.Reset();
  m_steps.clear();
  CSoundManagerCL::Instance()->StopAllSounds();
  RD_CATCH("CPlayerSelf::ResetState")
}
