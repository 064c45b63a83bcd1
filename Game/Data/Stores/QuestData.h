#pragma once
// The local role's quests as the game server reports them: a copy of the
// definition of each accepted quest (at most one per id, in the order first
// added), the ids the server last listed as acceptable (in its order,
// duplicates kept), the ids ready to be handed in, the quest trace (one
// record per quest with its goals' progress) and one pending auto-move
// target. One object for the process (GetInstance). Game thread only; no
// locks.
//
// The quest list window is rebuilt (through the window seams) after an
// accepted quest is added or removed while it is open. Ids without a
// definition or not held are no fault: adds of id 0 are ignored, removals
// and tests of ids not held do nothing or answer false. Progress for a
// quest not traced, an index beyond its list or an unknown kind is ignored.
// The operations follow the catch-all convention (CatchAll.h).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Game/Data/Stores/QuestDefinition.h"
#include "Game/GameToServer/CClientGS.h"

// Goal kinds: the progress message's kind and the trace record's lists.
enum class QuestTraceKind : uint32_t {
  GroupHunting = 1,
  Hunting = 2,
  HuntLevel = 3,
  GroupItem = 4,
  Item = 5,
  ApplyItem = 6,
  Npc = 7,
};

// Progress entries as the server sends them.
struct TraceCountEntry {
  uint16_t target = 0; // kept, not read
  uint16_t current = 0;
  uint16_t required = 0;
};
struct TraceLevelEntry {
  uint16_t first = 0; // kept as sent, not read
  uint16_t second = 0;
  uint16_t current = 0;
  uint16_t required = 0;
};
struct TraceNpcEntry {
  uint16_t target = 0; // kept, not read
  uint16_t state = 0;
};

// One traced quest: its id, the name the server sent and its goals' progress
// in kind order 1 to 7, each list at most kMaxTraceEntries long.
struct QuestTraceRecord {
  static constexpr size_t kMaxTraceEntries = 5;
  int32_t questId = 0;
  std::string name;
  std::vector<TraceCountEntry> groupHuntings;
  std::vector<TraceCountEntry> huntings;
  std::vector<TraceLevelEntry> huntLevels;
  std::vector<TraceCountEntry> groupItems;
  std::vector<TraceCountEntry> items;
  std::vector<TraceCountEntry> applyItems;
  std::vector<TraceNpcEntry> npcs;
};

// The pending move to the next quest: kind 0 walks the link and opens the
// quest's dialog when the player next selects an NPC; 1 opens the dialog
// once the acceptable list arrives; 2 no target.
struct AutoMoveData {
  static constexpr int32_t kWalkToNpc = 0;
  static constexpr int32_t kOpenDialog = 1;
  static constexpr int32_t kNone = 2;
  uint32_t questId = 0;
  std::string link;
  int32_t kind = kNone;
};

class QuestData {
public:
  static QuestData* GetInstance();

  // ---- accepted, acceptable and ready quests ----
  // A copy of the definition replaces the held one of its id in place, or
  // is appended; id 0 adds nothing. Rebuilds an open quest list window.
  void AddQuestRecord(const QuestDefinition& quest);
  // For the quest's id: erases it from the ready quests, then every
  // accepted quest and every trace record of it; rebuilds an open quest
  // list window (also when nothing was held).
  void RemoveQuestRecord(const QuestDefinition& quest);
  void ClearAcceptableQuests();
  void AddAcceptableQuest(uint16_t questId);
  bool IsQuestAcceptable(uint16_t questId);
  void AddReadyQuest(uint16_t questId);
  bool IsQuestReady(uint16_t questId);
  // Empties the acceptable quests, the trace, the accepted quests, the
  // ready quests and the auto-move target (leaving the world).
  void ClearData();
  const std::vector<QuestDefinition>& GetAcceptedQuests() const { return accepted_; }
  const std::vector<int32_t>& GetAcceptableQuests() const { return acceptable_; }

  // ---- the trace ----
  // A record from the message (the first five entries of each block), at
  // the front for a main quest, else at the back; nothing when the quest is
  // traced already.
  void AddQuestTrace(const CClientGS::QuestAddNtf& message);
  // The progress of one goal of the first record of the quest: the current
  // count (low 16 bits of the value) of entry `index` of the kind's list;
  // for kind 7 the NPC entry's state.
  void UpdataQuestTrace(const CClientGS::QuestTraceNtf& message);
  // Removes the first trace record of the quest.
  void RemoveQuestTrace(uint16_t questId);
  const std::vector<QuestTraceRecord>& GetQuestTraceList() const { return trace_; }

  // ---- goal tokens of a trace text ----
  // At `text`, a token '#' KEYWORD digits '#' of at most 255 characters
  // between its marks: the characters it takes (with both marks), and the
  // index (atoi of what follows the keyword) in `index`; 0, index
  // untouched, for anything else (no '#', another keyword, a token that is
  // not closed or is longer). Call them in this order and take the first
  // answer that is not 0: "MONSTER" and "ITEM" begin the group keywords.
  static int32_t IsMonsterGroup(const char* text, int32_t& index);
  static int32_t IsMonster(const char* text, int32_t& index);
  static int32_t IsItemGroup(const char* text, int32_t& index);
  static int32_t IsItem(const char* text, int32_t& index);
  static int32_t IsHuntLevel(const char* text, int32_t& index);

  // ---- the auto-move target ----
  void SetNextAutoMoveData(const AutoMoveData& data);
  void GetNextAutoMoveData(AutoMoveData& data) const;
  // Quest 0, kind 2; the link text stays.
  void ClearNextAutoMoveData();

  // Back to the state of program start.
  void ResetForTest();

private:
  void RebuildQuestWindow();

  std::vector<QuestDefinition> accepted_;
  std::vector<int32_t> acceptable_;
  std::vector<QuestTraceRecord> trace_;
  std::set<uint16_t> ready_;
  AutoMoveData autoMove_;
};
