#pragma once
// The router's first handler object of the game-server module (module 3),
// offered each payload before GameSence2Server and GamePlayer2Server: the
// handlers of the game's state. Handled here so far:
//   3:1    EnterGSAck         result 0 closes role selection, stops the title
//                             sounds and marks the client in game and
//                             entering; any other result nothing;
//   3:50   ItemLinkNtf        the item to the item store;
//   3:147/148/205             the family war's enemies (with the chat's
//                             count line when there are any), records, list;
//   3:193/195/226             campaigns: the schedule, one campaign, and the
//                             change notice (asks again while the campaign
//                             window is open, else a pending reminder);
//   3:202  GameVarNtf         "HpCantRun": the least hit points to run;
//   3:203  ShowMessageNtf     flag 1 shows the numbered message while the
//                             display and its chat window exist;
//   3:248/250                 achievements to their manager;
//   3:254  KeepAliveAck       feeds the session's receive watchdog.
// A missing window is passed over silently. Game thread only, like every
// handler object.
#include "Game/GameToServer/CClientGS.h"

class CClientGSImpl : public CClientGS {
public:
  void OnRecv_EnterGSAck(const EnterGSAck* m) override;
  void OnRecv_ItemLinkNtf(const ItemLinkNtf* m) override;
  void OnRecv_GsNtf147(const GsNtf147* m) override;
  void OnRecv_FamilyInfoNtf(const FamilyInfoNtf* m) override;
  void OnRecv_GsNtf205(const GsNtf205* m) override;
  void OnRecv_CampaignNtf(const CampaignNtf* m) override;
  void OnRecv_CampaignInfoNtf(const CampaignInfoNtf* m) override;
  void OnRecv_CampaignRemindNtf(const CampaignRemindNtf* m) override;
  void OnRecv_GameVarNtf(const GameVarNtf* m) override;
  void OnRecv_ShowMessageNtf(const ShowMessageNtf* m) override;
  void OnRecv_AchieveUpdateNtf(const AchieveUpdateNtf* m) override;
  void OnRecv_AchieveNtf(const AchieveNtf* m) override;
  void OnRecv_KeepAliveAck(const KeepAliveAck* m) override;
};
