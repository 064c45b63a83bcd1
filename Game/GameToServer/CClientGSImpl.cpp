#include "Game/GameToServer/CClientGSImpl.h"

#include <cstring>

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

StateSeam& GsStores() { return Seams::State(); }
WindowManagerSeam& GsWindows() { return Seams::WindowManager(); }

constexpr char kHpCantRun[] = "HpCantRun";

} // namespace

void CClientGSImpl::OnRecv_EnterGSAck(const EnterGSAck* m) {
  if (m->result != 0)
    return;
  GsWindows().GUIFormManager_CloseSelectRole();
  GsWindows().Tools_GameStatusClearAllTitleSnd();
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.inGame = 1;
  env.entering = 1;
}

void CClientGSImpl::OnRecv_ItemLinkNtf(const ItemLinkNtf* m) { GsStores().GameItemData_AddItem(&m->item); }

void CClientGSImpl::OnRecv_GsNtf147(const GsNtf147* m) {
  GsStores().CFamilyDataMgr_SetWarEnemies(m);
  if (const int count = m->namesCarried(); count != 0)
    GsStores().CChatDataMgr_OnWarEnemies(count);
}

void CClientGSImpl::OnRecv_FamilyInfoNtf(const FamilyInfoNtf* m) { GsStores().CFamilyDataMgr_SetWarInfo(m); }
void CClientGSImpl::OnRecv_GsNtf205(const GsNtf205* m) { GsStores().CFamilyDataMgr_SetWarList(m); }
void CClientGSImpl::OnRecv_CampaignNtf(const CampaignNtf* m) { GsStores().CampaignDataMgr_SetCampaigns(m); }
void CClientGSImpl::OnRecv_CampaignInfoNtf(const CampaignInfoNtf* m) { GsStores().CampaignDataMgr_OnCampaignInfo(m); }

void CClientGSImpl::OnRecv_CampaignRemindNtf(const CampaignRemindNtf*) {
  if (GsWindows().GUIFormManager_GetCampaign()) {
    GsStores().CampaignDataMgr_ClearData();
    GsStores().CampaignDataMgr_RequestCampaignData();
  } else {
    GsStores().RequestMsgList_Push("新活动提醒");
  }
}

void CClientGSImpl::OnRecv_GameVarNtf(const GameVarNtf* m) {
  const int count = m->numbersCarried();
  for (int i = 0; i < count; ++i)
    if (std::strcmp(m->numbers[i].name, kHpCantRun) == 0)
      ClientEnvCL::Instance().hpCantRun = static_cast<int>(static_cast<uint32_t>(m->numbers[i].value));
}

void CClientGSImpl::OnRecv_ShowMessageNtf(const ShowMessageNtf* m) {
  if (m->showFlag != 1)
    return;
  WindowManagerSeam& windows = GsWindows();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  if (hud && windows.GameMainInterface_GetChatWindow(hud))
    windows.Tools_ShowMessage(static_cast<int32_t>(m->clientMessageNumber), nullptr);
}

void CClientGSImpl::OnRecv_AchieveUpdateNtf(const AchieveUpdateNtf* m) {
  GsStores().CAchieveDataMgr_OnAchieveDone(m->achievement.achievementId);
}
void CClientGSImpl::OnRecv_AchieveNtf(const AchieveNtf* m) { GsStores().CAchieveDataMgr_SetAchieveList(m); }

void CClientGSImpl::OnRecv_KeepAliveAck(const KeepAliveAck*) { CNetMgr::GetInstance()->OnReciveKeepAlive(); }
