// The quest lines of the state seam, into the definition table and the
// quest data.
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GameToServer/CClientGS.h"

namespace {

// Create runs before every access, so no seam line depends on another one having set up the table
// first.
QuestDefinitionTable& Definitions() {
  QuestDefinitionTable::Create();
  return *QuestDefinitionTable::Instance();
}

} // namespace

void StateForwarder::QuestDefinitionTable_Reset() {
  StateForm::QuestDefinitionTable_Reset();
  Definitions().Clear();
}

// The base form gets the call first, as in the reset above, but its result is dropped: success is
// what the real table reports.
bool StateForwarder::QuestDefinitionTable_LoadFile(const std::string& path) {
  StateForm::QuestDefinitionTable_LoadFile(path);
  return Definitions().LoadFile(path);
}

void StateForwarder::QuestData_ClearAcceptableQuests() { QuestData::GetInstance()->ClearAcceptableQuests(); }

void StateForwarder::QuestData_ClearData() { QuestData::GetInstance()->ClearData(); }

// The message serves just for its quest id; what the store receives is the definition the table
// has under that id. The trace calls below hand over the whole message instead.
void StateForwarder::QuestData_AddQuestRecord(const void* record) {
  const auto* m = static_cast<const CClientGS::QuestAddNtf*>(record);
  QuestData::GetInstance()->AddQuestRecord(Definitions().Get(m->questId));
}

void StateForwarder::QuestData_AddQuestTrace(const void* record) {
  QuestData::GetInstance()->AddQuestTrace(*static_cast<const CClientGS::QuestAddNtf*>(record));
}

void StateForwarder::QuestData_UpdataQuestTrace(const void* record) {
  QuestData::GetInstance()->UpdataQuestTrace(*static_cast<const CClientGS::QuestTraceNtf*>(record));
}

void StateForwarder::QuestData_RemoveQuestRecord(uint16_t questId) {
  // The removal goes by the server's id: a quest whose definition a reload
  // dropped (its table record now has id 0) still leaves the store, and so
  // does the trace of a quest no file defines.
  Definitions().Get(questId);
  // The store takes a definition, so a blank one is made that carries nothing but the id to
  // remove.
  QuestDefinition gone;
  gone.id = questId;
  QuestData::GetInstance()->RemoveQuestRecord(gone);
}

void StateForwarder::QuestData_RemoveQuestTrace(uint16_t questId) {
  QuestData::GetInstance()->RemoveQuestTrace(questId);
}

void StateForwarder::QuestData_AddReadyQuest(uint16_t questId) { QuestData::GetInstance()->AddReadyQuest(questId); }

void StateForwarder::QuestData_AddAcceptableQuest(uint16_t questId) {
  QuestData::GetInstance()->AddAcceptableQuest(questId);
}

bool StateForwarder::QuestData_IsQuestAcceptable(uint16_t questId) {
  return QuestData::GetInstance()->IsQuestAcceptable(questId);
}

// Searches the accepted quests by id, so a quest counts as traced here when it is in that list.
// The id is compared at its full 32 bits: 65537 does not match quest 1, as it would after
// narrowing to 16 bits.
bool StateForwarder::QuestData_IsQuestTraced(uint32_t questId) {
  for (const QuestDefinition& quest : QuestData::GetInstance()->GetAcceptedQuests())
    if (quest.id == questId)
      return true;
  return false;
}

bool StateForwarder::QuestData_IsQuestReady(uint16_t questId) {
  return QuestData::GetInstance()->IsQuestReady(questId);
}

// The three outputs are written in either case, so the caller must go by the result: false means
// the kind is kNone and there is no target. Dropping a target has its own call,
// ClearNextAutoMoveData.
bool StateForwarder::QuestData_GetNextAutoMoveData(int32_t& kind, uint16_t& questId, std::string& link) {
  AutoMoveData target;
  QuestData::GetInstance()->GetNextAutoMoveData(target);
  kind = target.kind;
  // Narrowed to the 16 bits that the other quest calls of the seam take.
  questId = static_cast<uint16_t>(target.questId);
  link = target.link;
  return target.kind != AutoMoveData::kNone;
}

void StateForwarder::QuestData_ClearNextAutoMoveData() { QuestData::GetInstance()->ClearNextAutoMoveData(); }
