#pragma once
// The router's third handler object of the game-server module (module 3),
// offered each payload after CClientGSImpl and GameSence2Server: the
// handlers of the local player's messages. Handled here so far:
//   3:29       TeamMemberNtf     a known member's map cell to the team store;
//   3:90-102   TradeP2P*         to the trade manager (which answers 101 and
//                                closes the trade when its window is gone);
//   3:128/129  TitleAdd/Remove   ids other than 0 and not yet held join the
//                                title list, then the title page refills;
//   3:130      SysMsgNtf         handled exactly as the chat centre's 2:4;
//   3:131      RelationChatNtf   to the chat store;
//   3:136      QuickBarSetNtf    slots 0 to 9 into the slot store (others
//                                ignored), then the skill bar refreshes;
//   3:141      ShortcutNtf       the 16 key bindings, then the skill
//                                window's key images;
//   3:153/154  Progress*         the progress bar, for the local player only.
// A missing window is passed over silently. Game thread only, like every
// handler object.
#include "Game/GameToServer/CClientGS.h"

class GamePlayer2Server : public CClientGS {
public:
  void OnRecv_TeamMemberNtf(const TeamMemberNtf* m) override;
  void OnRecv_TradeP2PRequestNtf(const TradeP2PRequestNtf* m) override;
  void OnRecv_TradeP2POpenNtf(const TradeP2POpenNtf* m) override;
  void OnRecv_TradeP2PArrangeNtf(const TradeP2PArrangeNtf* m) override;
  void OnRecv_TradeP2PGoldNtf(const TradeP2PGoldNtf* m) override;
  void OnRecv_TradeP2PLockNtf(const TradeP2PLockNtf* m) override;
  void OnRecv_TradeP2PConfirmeNtf(const TradeP2PConfirmeNtf* m) override;
  void OnRecv_TradeP2PCloseNtf(const TradeP2PCloseNtf* m) override;
  void OnRecv_TitleAddAck(const TitleAddAck* m) override;
  void OnRecv_TitleRemoveAck(const TitleRemoveAck* m) override;
  void OnRecv_SysMsgNtf(const SysMsgNtf* m) override;
  void OnRecv_RelationChatNtf(const RelationChatNtf* m) override;
  void OnRecv_QuickBarSetNtf(const QuickBarSetNtf* m) override;
  void OnRecv_ShortcutNtf(const ShortcutNtf* m) override;
  void OnRecv_ProgressStartNtf(const ProgressStartNtf* m) override;
  void OnRecv_ProgressCancelNtf(const ProgressCancelNtf* m) override;
};
