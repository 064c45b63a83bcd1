#include "Game/StateForwarder.h"

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"

void StateForwarder::GameItemData_SetNeedUpdate() { GameItemData::GetInstance()->SetNeedUpdate(); }

uint16_t StateForwarder::ItemGUIDataStore_GetShortcutData(int32_t index) {
  if (index < 0 || index >= ItemGUIDataStore::kShortcutCount)
    return 0;
  return ItemGUIDataStore::GetInstance()->GetShortcutData()[index];
}
