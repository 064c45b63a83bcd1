/*
 * Holds the local role's quest state and keeps an open quest list window in step with the accepted
 * quests. Adding or removing an accepted quest changes the lists first and rebuilds the window
 * last, so that the window reads the new state. Changes to acceptable or ready ids, and the
 * clearing of everything, do not rebuild it. Adding an acceptable id only appends, so a new list
 * from the server needs a clear first.
 */
#include "Game/Data/Stores/QuestData.h"

#include <algorithm>

#include "Core/Log/CatchAll.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

QuestData* QuestData::GetInstance() {
  static QuestData data;
  return &data;
}

void QuestData::RebuildQuestWindow() {
  if (QuestDlg* window = Seams::WindowManager().GUIFormManager_GetQuestDlg())
    Seams::RoleWindows().QuestDlg_RebuildQuestList(window);
}

void QuestData::AddQuestRecord(const QuestDefinition& quest) {
  RD_TRY
  if (quest.id == 0)
    return;
  auto held =
      std::find_if(accepted_.begin(), accepted_.end(), [&](const QuestDefinition& q) { return q.id == quest.id; });
  if (held != accepted_.end())
    *held = quest;
  else
    accepted_.push_back(quest);
  RebuildQuestWindow();
  RD_CATCH("QuestData::AddQuestRecord")
}

void QuestData::RemoveQuestRecord(const QuestDefinition& quest) {
  RD_TRY
  const uint16_t id = quest.id;
  // The id was copied beforehand because the argument may refer to an element of accepted_, which
  // the erase below can move or destroy.
  ready_.erase(id);
  std::erase_if(accepted_, [id](const QuestDefinition& q) { return q.id == id; });
  std::erase_if(trace_, [id](const QuestTraceRecord& r) { return r.questId == id; });
  RebuildQuestWindow();
  RD_CATCH("QuestData::RemoveQuestRecord")
}

void QuestData::ClearAcceptableQuests() { acceptable_.clear(); }

void QuestData::AddAcceptableQuest(uint16_t questId) { acceptable_.push_back(questId); }

bool QuestData::IsQuestAcceptable(uint16_t questId) {
  RD_TRY
  return std::find(acceptable_.begin(), acceptable_.end(), int32_t(questId)) != acceptable_.end();
  RD_CATCH("QuestData::IsQuestAcceptable")
}

void QuestData::AddReadyQuest(uint16_t questId) { ready_.insert(questId); }

bool QuestData::IsQuestReady(uint16_t questId) {
  RD_TRY
  return ready_.count(questId) != 0;
  RD_CATCH("QuestData::IsQuestReady")
}

void QuestData::ClearData() {
  RD_TRY
  acceptable_.clear();
  trace_.clear();
  accepted_.clear();
  // Leaving the world calls it: the next role inherits no ready quest and
  // no walk to another's quest.
  ready_.clear();
  // A fresh object also empties the link text, which ClearNextAutoMoveData leaves in place.
  autoMove_ = AutoMoveData();
  RD_CATCH("QuestData::ClearData")
}

void QuestData::ResetForTest() {
  accepted_.clear();
  acceptable_.clear();
  trace_.clear();
  ready_.clear();
  autoMove_ = AutoMoveData();
}
