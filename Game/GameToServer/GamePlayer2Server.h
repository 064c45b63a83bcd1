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
//   3:153/154  Progress*         the progress bar, for the local player only;
//   3:27       RoleAttrNtf       the role's attributes (ConvertData2Client),
//                                then the local player's observers;
//   3:70/72/73 Buff*             the role's buffs; each buff the local player
//                                gains is Lua event 13;
//   3:150      PlayerFamilyChangeNtf  family and castle names, and for the
//                                local player events 19/20 and 17/18 and the
//                                family manager's records;
//   3:28       RoleAttrExtNtf    the extended attributes of the local player
//                                (the money sound when index 4 or 5 changes
//                                in play) or of a monster; other players'
//                                are passed over;
//   3:64       SkillAddAck       the local player's new skills (their family
//                                from the skill table; the u32 of an entry
//                                is its switch word), event 5 each, the
//                                quick-bar skill slots and shortcut keys of
//                                the family rebound to the new skill;
//   3:66/69    SkillDestroy/Proficiency  a learned skill removed or its
//                                proficiency set;
//   3:68       SkillSwitchAck    the switch line of the skill's switch kind
//                                (2, 3, 4) and the switch words;
//   3:121      PlayerQueryNtf    the local player's family title, or the
//                                inspection window of another player.
// After a skill change the switch flags are recomputed and an open skill
// window rebuilds its book. A skill family of 0 is none: nothing rebinds.
// The role of a message is the local player (its own id), another player
// (top four bits 0) or a monster (top bits 2) of the scene; any other id or
// a role not in the scene is passed over.
// A missing window is passed over silently. Game thread only, like every
// handler object.
#include "Game/GameToServer/CClientGS.h"

class RoleCL;
struct SRoleProp;

class GamePlayer2Server : public CClientGS {
public:
  // The attributes of a RoleAttrNtf into the role's table: indexes of 210
  // and more are skipped; 18 is also the role's saved move interval; each
  // pair set is Lua event 42 (role id, index, value).
  static void ConvertData2Client(RoleCL* role, SRoleProp& prop, const RoleAttrNtf* m);

  void OnRecv_RoleAttrNtf(const RoleAttrNtf* m) override;
  void OnRecv_BuffAddAck(const BuffAddAck* m) override;
  void OnRecv_BuffDestroyAck(const BuffDestroyAck* m) override;
  void OnRecv_BuffUpdateNtf(const BuffUpdateNtf* m) override;
  void OnRecv_PlayerFamilyChangeNtf(const PlayerFamilyChangeNtf* m) override;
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
  void OnRecv_RoleAttrExtNtf(const RoleAttrExtNtf* m) override;
  void OnRecv_SkillAddAck(const SkillAddAck* m) override;
  void OnRecv_SkillDestroyAck(const SkillDestroyAck* m) override;
  void OnRecv_SkillSwitchAck(const SkillSwitchAck* m) override;
  void OnRecv_SkillProficiencyNtf(const SkillProficiencyNtf* m) override;
  void OnRecv_PlayerQueryNtf(const PlayerQueryNtf* m) override;
};
