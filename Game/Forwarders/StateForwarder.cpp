/*
 * Passes the seam's calls on to singleton stores, fetched anew on each call, so no state is kept
 * here. The four start-up loads run the base form first and then the store's own load.
 */
#include "Game/Forwarders/StateForwarder.h"

#include <string>

#include "Game/Data/CChatFaceDataMgr.h"
#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/Data/CRegionDataMgr.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/UserGuideMgr.h"
#include "Game/Shell/GameMain.h"

void StateForwarder::GameItemData_SetNeedUpdate() { GameItemData::GetInstance()->SetNeedUpdate(); }

void StateForwarder::GameMain_SetFadeIn(int32_t on) { GameMain::GetInstance()->SetFadeIn(on); }

void StateForwarder::ItemGUIDataStore_ClearData() { ItemGUIDataStore::GetInstance()->ClearData(); }

void StateForwarder::ItemGUIDataStore_ResetAll(bool noSend) { ItemGUIDataStore::GetInstance()->ResetAll(noSend); }

void StateForwarder::GameItemData_ResetData() { GameItemData::GetInstance()->ResetData(); }

uint16_t StateForwarder::ItemGUIDataStore_GetShortcutData(int32_t index) {
  // The record is indexed directly below, so the range is checked first: 0 and 15 are read, while
  // -1 and 16 give 0.
  if (index < 0 || index >= ItemGUIDataStore::kShortcutCount)
    return 0;
  return ItemGUIDataStore::GetInstance()->GetShortcutData()[index];
}

void StateForwarder::CRegionDataMgr_Load() {
  // The base call comes first, so the load is reported before the store begins it.
  StateForm::CRegionDataMgr_Load();
  CRegionDataMgr::GetInstance()->Load();
}

void StateForwarder::CMonsterNPCDataMgr_Load() {
  StateForm::CMonsterNPCDataMgr_Load();
  CMonsterNPCDataMgr::GetInstance()->Load();
}

void StateForwarder::UserGuideMgr_Load(const std::string& path) {
  StateForm::UserGuideMgr_Load(path);
  UserGuideMgr::GetInstance()->Load(path);
}

void StateForwarder::CChatFaceDataMgr_Load() {
  StateForm::CChatFaceDataMgr_Load();
  CChatFaceDataMgr::GetInstance()->Load();
}
