// The getters' look-ups and the two indexes built after each load.
#include <cstring>

#include "data/DBManager/DBManager.h"

namespace {

// A table field may be filled to its last byte with no terminating NUL; strnlen stops at the
// field's size, so such text is not read past its end.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

} // namespace

// The leading :: picks the free function; without it the name would find this member again and the
// call would never end.
LoadingWordsTable* CDBManager::GetLoadingWordsTable() const { return ::GetLoadingWordsTable(); }

// The table getter can return null, so it is tested before the search; the caller then gets null
// as well.
ItemRecord* CDBManager::FindItem(int id) const {
  const DBTable* items = GetItemTable();
  return items ? items->FindByKey<ItemRecord>(id) : nullptr;
}

SkillRecord* CDBManager::FindSkill(int id) const {
  const DBTable* skills = GetSkillTable();
  return skills ? skills->FindByKey<SkillRecord>(id) : nullptr;
}

PromptRecord* FindPrompt(uint32_t code) {
  const PromptTable* prompts = GetPromptTable();
  return prompts ? prompts->FindByCode(code) : nullptr;
}

// Scans the bindings in table order, so the first matching row wins when a quest has several. An
// empty string comes back without a table, without a matching row, or when the matching row's name
// is empty.
std::string CDBManager::FindQuestNpc(int questId, bool accomplish) const {
  const DBTable* bindings = GetTable(TableId::NpcQuestBinding);
  if (!bindings)
    return std::string();
  for (size_t i = 0; i < bindings->Size(); ++i) {
    const NpcQuestBindingRecord* binding = bindings->RecordAt<NpcQuestBindingRecord>(i);
    if (int(binding->QuestId) == questId && (accomplish ? binding->Accomplish : binding->Accept) == 1)
      return FieldText(binding->NpcKeyName, sizeof binding->NpcKeyName);
  }
  return std::string();
}

std::string CDBManager::GetQuestAcceptNpc(int questId) const { return FindQuestNpc(questId, false); }

std::string CDBManager::GetQuestAccomplishNpc(int questId) const { return FindQuestNpc(questId, true); }

NpcGenRecord* CDBManager::FindNpcGen(const std::string& keyName) const {
  const DBTable* generators = GetNpcGenTable();
  return generators ? generators->FindByKeyName<NpcGenRecord>(keyName) : nullptr;
}

std::list<int>* CDBManager::GetSuitItems(int suitId) {
  const auto found = m_SuitItemIndex.find(suitId);
  return found == m_SuitItemIndex.end() ? nullptr : &found->second;
}

std::list<AchievementRecord*>* CDBManager::FindAchievementGroup(int type) {
  for (AchievementGroup& group : m_AchievementGroups)
    if (group.type >= type)
      return &group.records;
  return nullptr;
}

// Groups item ids by suit, in table order within each suit. With items 11, 12 and 13 in suits 7, 0
// and 7, suit 7 lists 11 and 13, and item 12 is left out.
void CDBManager::BuildSuitItemIndex() {
  // Lists handed out before stay readable until the next rebuild, as the
  // tables they come from: the old index moves aside whole.
  if (!m_SuitItemIndex.empty())
    m_RetiredSuitIndex = std::move(m_SuitItemIndex);
  m_SuitItemIndex.clear();
  CreateTable(TableId::Item);
  const DBTable* items = GetItemTable();
  if (!items)
    return;
  for (size_t i = 0; i < items->Size(); ++i) {
    const ItemRecord* item = items->RecordAt<ItemRecord>(i);
    if (item->Suit != 0)
      m_SuitItemIndex[item->Suit].push_back(item->Id);
  }
}

void CDBManager::BuildAchievementGroups() {
  if (!m_AchievementGroups.empty())
    m_RetiredAchievementGroups = std::move(m_AchievementGroups);
  // The standard does not promise that a moved-from container is empty, so it is cleared before it
  // is filled again.
  m_AchievementGroups.clear();
  CreateTable(TableId::Achievement);
  const DBTable* achievements = GetAchievementTable();
  if (!achievements)
    return;
  for (size_t i = 0; i < achievements->Size(); ++i) {
    AchievementRecord* achievement = achievements->RecordAt<AchievementRecord>(i);
    if (achievement->GloryOpen == 0)
      continue;
    const int type = achievement->Type;
    auto group = m_AchievementGroups.begin();
    while (group != m_AchievementGroups.end() && group->type < type)
      ++group;
    // The groups stay in ascending order of type, one per type. With groups 1 and 4, type 2 stops
    // at 4 and goes in before it, giving 1, 2, 4; a second record of type 2 joins that group.
    if (group == m_AchievementGroups.end() || group->type > type)
      group = m_AchievementGroups.insert(group, AchievementGroup{type, {}});
    group->records.push_back(achievement);
  }
}
