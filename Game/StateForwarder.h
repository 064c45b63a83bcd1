#pragma once
// The state seam as far as its owners are built: the item store's refresh
// flag, its emptying and the item handlers' changes go to GameItemData, the
// shortcut record, the shop block, own-stall cells and the emptying to
// ItemGUIDataStore, the fade-in to GameMain; the start-up's look-up tables
// to their stores (regions, placements, guide steps, chat faces), each call
// reported too; a channel's chat line goes
// into the chat window's history (until the chat store keeps the lines);
// the quest definitions and the quest data to QuestDefinitionTable and
// QuestData (the table's reset and file loads are reported too);
// everything else stays with the logging form. Installed by GlobalObjects
// for the program's life. Game thread only.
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
  // "<speaker>: <text>" as a line of the heads-up display's chat history
  // (the window seam's "ChatContentRE"); the call is reported too. Nothing
  // shows without a chat window.
  void CChatDataMgr_OnChannelChat(const void* record) override;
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
  // False while the target's kind is 2 (no target).
  bool QuestData_GetNextAutoMoveData(int32_t& kind, uint16_t& questId, std::string& link) override;
  void QuestData_ClearNextAutoMoveData() override;
};
