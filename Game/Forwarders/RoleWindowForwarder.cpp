/*
 * Answers both quest lookups through one helper, which hides a quest whose visible flag is unset
 * by returning null.
 */
#include "Game/Forwarders/RoleWindowForwarder.h"

#include "Game/Data/Stores/QuestDefinitionTable.h"

namespace {

const QuestDefinition* VisibleQuest(uint16_t questId) {
  // Runs before each lookup, because the next line dereferences Instance.
  QuestDefinitionTable::Create();
  const QuestDefinition& quest = QuestDefinitionTable::Instance()->Get(questId);
  return quest.visible ? &quest : nullptr;
}

} // namespace

const QuestDefinition* RoleWindowForwarder::QuestDefinitionTable_GetFinishDialogQuest(uint16_t questId) {
  return VisibleQuest(questId);
}

const QuestDefinition* RoleWindowForwarder::QuestDefinitionTable_GetVisibleQuest(uint16_t questId) {
  return VisibleQuest(questId);
}
