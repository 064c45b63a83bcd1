/*
 * Stores ten item lists with their HP, delay and check data, and works out which item a list has
 * chosen. Assignment copies the lists by index and the other values by name, leaving the
 * description alone.
 */
#include "data/Setting/GameProtectSettingData.h"

#include "data/Setting/SettingGlobals.h"

GameProtectSettingData::GameProtectSettingData() { InitClassInfo(); }

GameProtectSettingData::GameProtectSettingData(const GameProtectSettingData& other) : GameProtectSettingData() {
  *this = other;
}

GameProtectSettingData& GameProtectSettingData::operator=(const GameProtectSettingData& other) {
  for (size_t i = 0; i < kProtectEntryCount; ++i)
    ItemList(i) = other.ItemList(i);
  m_HPData = other.m_HPData;
  m_DelayTime = other.m_DelayTime;
  m_CheckData = other.m_CheckData;
  return *this;
}

// The position in the array is the entry number, so the order must stay 0 to 9. The const_cast
// gives writable pointers even from a const object; a caller holding one must only read through
// them.
std::array<std::vector<int32_t>*, GameProtectSettingData::kProtectEntryCount> GameProtectSettingData::ItemLists()
    const {
  auto* self = const_cast<GameProtectSettingData*>(this);
  return {&self->m_Combox0ItemID, &self->m_Combox1ItemID, &self->m_Combox2ItemID, &self->m_Combox3ItemID,
          &self->m_Combox4ItemID, &self->m_Combox5ItemID, &self->m_Combox6ItemID, &self->m_Combox7ItemID,
          &self->m_Combox8ItemID, &self->m_Combox9ItemID};
}

void GameProtectSettingData::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(1, "服务器列表", "GameProtectSettingData.h", "GameProtectSettingData", "", "");
  AddSettingGlobals(c, false);
  c.AddGroup("ServerList", "");
  CLASS_MEMBER(c, m_Combox0ItemID, "", "");
  CLASS_MEMBER(c, m_Combox1ItemID, "", "");
  CLASS_MEMBER(c, m_Combox2ItemID, "", "");
  CLASS_MEMBER(c, m_Combox3ItemID, "", "");
  CLASS_MEMBER(c, m_Combox4ItemID, "", "");
  CLASS_MEMBER(c, m_Combox5ItemID, "", "");
  CLASS_MEMBER(c, m_Combox6ItemID, "", "");
  CLASS_MEMBER(c, m_Combox7ItemID, "", "");
  CLASS_MEMBER(c, m_Combox8ItemID, "", "");
  CLASS_MEMBER(c, m_Combox9ItemID, "", "");
  CLASS_MEMBER(c, m_HPData, "", "");
  CLASS_MEMBER(c, m_DelayTime, "", "");
  CLASS_MEMBER(c, m_CheckData, "", "");
}

// The last element is the position of the chosen item among those before it: {101, 102, 103, 1}
// gives 102. Fewer than two elements leave no item to choose.
std::optional<int32_t> ChosenItemId(const std::vector<int32_t>& list) {
  if (list.size() < 2)
    return std::nullopt;
  const int32_t chosen = list.back();
  // Positions stop at size - 2: with four elements, a choice of 3 would return the position itself
  // as an item id.
  if (chosen < 0 || size_t(chosen) >= list.size() - 1)
    return std::nullopt;
  return list[size_t(chosen)];
}
