#pragma once
// The state seam's real form: the item store's refresh flag, its emptying,
// the item handlers' changes and the items' custom variables go to
// GameItemData, the shortcut record, the shop block, own-stall cells and
// the emptying to ItemGUIDataStore, the fade-in to GameMain, the family data
// to CFamilyDataMgr, the chat lines to CChatDataMgr, the friends and
// pending requests to CFriendDataMgr and RequestMsgList, the team and
// trades to CTeamDataMgr and CTradeP2PDataMgr, the sales to StallSaleLog;
// the start-up's look-up tables to their stores (regions, placements, guide
// steps, chat faces), each call reported too; the quest definitions and the
// quest data to QuestDefinitionTable and QuestData (the table's reset and
// file loads are reported too). No operation is left to the logging form
// (the headless driver's `seams` line lists any). Installed by
// GlobalObjects for the program's life. Game thread only.
#include "Game/Seams/StateSeam.h"

class StateForwarder : public StateForm {
public:
  void GameItemData_SetNeedUpdate() override;
  void GameItemData_AddItem(const void* item) override;
  void GameItemData_OnUpdataItem(const void* item) override;
  void GameItemData_OnReciveDelItem(uint64_t itemId) override;
  void GameItemData_ChangeItem(uint64_t itemId, uint32_t kind, uint32_t value) override;
  void GameItemData_ChangeTempItem(uint64_t itemId, uint32_t kind, uint32_t value) override;
  bool GameItemData_GetItemCount(uint64_t itemId, uint32_t& count) override;
  // The stored item's custom variables as a blob (u16 length, payload);
  // false without the item. A blob shorter than its length keeps what it
  // carries (at most the record's 65,535 bytes).
  bool GameItemData_GetItemCustomVars(uint64_t itemId, std::vector<uint8_t>& blob) override;
  void GameItemData_SetItemCustomVars(uint64_t itemId, const std::vector<uint8_t>& blob) override;
  void ItemGUIDataStore_ClearNpcShop() override;
  void ItemGUIDataStore_SetShopGoods(int32_t index, uint16_t templateId, uint8_t slotValue, uint16_t count) override;
  void ItemGUIDataStore_SellFromStall(uint64_t itemId, uint32_t sold) override;
  void ItemGUIDataStore_ClearStallSlots() override;
  void GameMain_SetFadeIn(int32_t on) override;
  void ItemGUIDataStore_ClearData() override;
  void ItemGUIDataStore_ResetAll(bool noSend) override;
  void GameItemData_ResetData() override;
  // Entry `index` of the slot store's shortcut record; 0 outside 0 to 15.
  uint16_t ItemGUIDataStore_GetShortcutData(int32_t index) override;
  // The chat store and the stall sale log (StateForwarderChat.cpp): the
  // received chat records, the system and team lines, the family-war lines,
  // the emptying of leaving.
  void CChatDataMgr_OnChannelChat(const void* record) override;
  void CChatDataMgr_OnSpeakerChat(const void* record) override;
  void CChatDataMgr_OnPrivateChat(const void* record) override;
  void CChatDataMgr_OnRelationChat(uint8_t channel, const std::string& name, const std::string& text) override;
  void CChatDataMgr_OnFamilyWarList(const void* record) override;
  void CChatDataMgr_AddLocalMsg(const std::string& text, uint32_t colour, uint32_t colour2, int32_t flag) override;
  void CChatDataMgr_Clear() override;
  // The announcement queue: an announcement queued; leaving the world empties it.
  void CAnnPlayDataMgr_AddAnn(const std::string& title, const std::string& text, uint32_t value) override;
  void CAnnPlayDataMgr_Clear() override;
  void StallSaleLog_Add(const std::string& text) override;
  void StallSaleLog_Clear() override;

  // The achievement, campaign, ranking and mail stores
  // (StateForwarderRecords.cpp): their received records, requests and the
  // emptying of leaving; a mail operation's value is the attachment slot.
  void CAchieveDataMgr_SetAchieveList(const void* record) override;
  void CAchieveDataMgr_OnAchieveUpdate(const void* record) override;
  void CAchieveDataMgr_RequestAchieveData() override;
  void CAchieveDataMgr_Clear() override;
  void CampaignDataMgr_SetCampaigns(const void* record) override;
  void CampaignDataMgr_OnCampaignInfo(const void* record) override;
  void CampaignDataMgr_ClearData() override;
  void CampaignDataMgr_RequestCampaignData() override;
  void CRankDataMgr_OnRankList(const void* record) override;
  void CRankDataMgr_Clear() override;
  // The proposal of marriage to answer (the proposer's name).
  void CShowFromDataMgr_ShowProposal(const std::string& text) override;
  void CMailDataMgr_OnMailList(const void* record) override;
  void CMailDataMgr_OnMailOp(uint64_t mailId, int32_t value) override;
  void CMailDataMgr_Clear() override;

  // The friend store and the pending requests
  // (StateForwarderFriends.cpp): the chat centre's friend records, the hot
  // keys' requests, the reminders pushed under their own name, the
  // emptying of leaving.
  void CFriendDataMgr_OnFriendChat(const std::string& name, const std::string& text) override;
  void CFriendDataMgr_OnAddedByOther(const std::string& name) override;
  void CFriendDataMgr_SetFriendList(const void* list, int32_t count) override;
  void CFriendDataMgr_OnRelationAck(const void* record) override;
  void CFriendDataMgr_UpdateFriend(const void* detail) override;
  void CFriendDataMgr_ToggleFriendWindow() override;
  void CFriendDataMgr_AddToBlackList(const std::string& name) override;
  void CFriendDataMgr_AddFriend(const std::string& name) override;
  void CFriendDataMgr_Clear() override;
  void RequestMsgList_Push(const std::string& name) override;
  void RequestMsgList_Clear() override;

  // The family store (StateForwarderFamily.cpp): the chat centre's family
  // records, the game server's wars, sieges and alliances, and the scene's
  // questions under the scene's names (in a siege = not outside it).
  void CFamilyDataMgr_RequestFamilyInfo() override;
  void CFamilyDataMgr_ResetData(bool lists) override;
  uint64_t CFamilyDataMgr_GetFamilyId() override;
  bool CFamilyDataMgr_HasSiege(const std::string& mapKey) override;
  bool CFamilyDataMgr_IsInSiege(const std::string& mapKey, const std::string& family) override;
  bool CFamilyDataMgr_IsSiegeEnemy(const std::string& mapKey, const std::string& family,
                                   const std::string& other) override;
  bool CFamilyDataMgr_IsAlliance(const std::string& family) override;
  bool CFamilyDataMgr_IsGuildWarOn() override;
  bool CFamilyDataMgr_IsWarAlly(const std::string& family) override;
  bool CFamilyDataMgr_IsWarEnemy(const std::string& family) override;
  void CFamilyDataMgr_SetWarEnemies(const void* record) override;
  void CFamilyDataMgr_SetWarInfo(const void* record) override;
  void CFamilyDataMgr_SetWarList(const void* record) override;
  void CFamilyDataMgr_SetFamilyText(const std::string& text) override;
  void CFamilyDataMgr_SetFamilyLongText(const std::string& text) override;
  void CFamilyDataMgr_OnTitleList(const void* record) override;
  void CFamilyDataMgr_OnMemberList(const void* record) override;
  void CFamilyDataMgr_OnEnemyList(const void* record) override;
  void CFamilyDataMgr_OnAllyList(const void* record) override;
  void CFamilyDataMgr_OnApplicantList(const void* record) override;
  void CFamilyDataMgr_OnFamilyList(const void* record) override;
  void CFamilyDataMgr_OnRefreshFlags(uint32_t flags) override;
  void CFamilyDataMgr_OnFamilyInfo(const void* record) override;
  bool CFamilyDataMgr_CheckHasFamily(bool asking) override;
  void CFamilyDataMgr_OnFamilyInvite(uint64_t familyId, const std::string& familyName) override;
  void CFamilyDataMgr_OnKicked(const void* record) override;
  void CFamilyDataMgr_OnAllyInvite(const std::string& familyName) override;
  void CFamilyDataMgr_PromptFamilyName() override;
  void CFamilyDataMgr_AskWarTarget() override;
  void CFamilyDataMgr_AskSiegeTarget() override;

  // The team and trade stores (StateForwarderTeamTrade.cpp): the chat
  // centre's team records, the game server's member cells and trade
  // notices, the hot keys' requests, the emptying of leaving.
  void CTeamDataMgr_OnTeamInvite(const void* record) override;
  void CTeamDataMgr_OnMemberLeave(const void* record) override;
  void CTeamDataMgr_OnLeaderChange(const void* record) override;
  void CTeamDataMgr_OnTeamInfo(const void* record) override;
  void CTeamDataMgr_UpdateMemberPos(uint64_t memberId, uint16_t x, uint16_t y) override;
  void CTeamDataMgr_InviteToTeam(const std::string& name) override;
  bool CTeamDataMgr_IsMember(const std::string& name) override;
  bool CTeamDataMgr_FindMemberByGUID(uint64_t id, TeamMemberRecord& member) override;
  void CTeamDataMgr_ClearTeam() override;
  void CTradeP2PDataMgr_RequestTrade(uint64_t roleId) override;
  void CTradeP2PDataMgr_OnTradeRequest(const void* record) override;
  void CTradeP2PDataMgr_OnTradeOpen(const void* record) override;
  void CTradeP2PDataMgr_OnTradeItem(const void* record) override;
  void CTradeP2PDataMgr_OnTradeGold(const void* record) override;
  void CTradeP2PDataMgr_OnTradeLock(const void* record) override;
  void CTradeP2PDataMgr_OnTradeConfirm(const void* record) override;
  void CTradeP2PDataMgr_OnTradeClose(const void* record) override;

  // The start-up's look-up tables, each call reported too.
  void CRegionDataMgr_Load() override;
  void CMonsterNPCDataMgr_Load() override;
  void UserGuideMgr_Load(const std::string& path) override;
  void CChatFaceDataMgr_Load() override;

  // The quests (StateForwarderQuests.cpp).
  void QuestDefinitionTable_Reset() override;
  bool QuestDefinitionTable_LoadFile(const std::string& path) override;
  void QuestData_ClearAcceptableQuests() override;
  void QuestData_ClearData() override;
  // The definition of the record's quest, looked up with insert: a quest no
  // file defines adds nothing.
  void QuestData_AddQuestRecord(const void* record) override;
  void QuestData_AddQuestTrace(const void* record) override;
  void QuestData_UpdataQuestTrace(const void* record) override;
  void QuestData_RemoveQuestRecord(uint16_t questId) override;
  void QuestData_RemoveQuestTrace(uint16_t questId) override;
  void QuestData_AddReadyQuest(uint16_t questId) override;
  void QuestData_AddAcceptableQuest(uint16_t questId) override;
  bool QuestData_IsQuestAcceptable(uint16_t questId) override;
  bool QuestData_IsQuestTraced(uint32_t questId) override;
  bool QuestData_IsQuestReady(uint16_t questId) override;
  // False while the target's kind is 2 (no target).
  bool QuestData_GetNextAutoMoveData(int32_t& kind, uint16_t& questId, std::string& link) override;
  void QuestData_ClearNextAutoMoveData() override;
};
