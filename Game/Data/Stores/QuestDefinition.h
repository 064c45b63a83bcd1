#pragma once
// One quest as the ".q" files define it (QuestDefinitionTable.h reads them).
// The servers name a quest by its u16 id only: everything shown or decided
// about it comes from here. Records are plain values, copied whole (every
// list and set with them), so a copy outlives a reload of the table. The
// requirement fields are kept as read; the client never evaluates them.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A time window: seconds since midnight, start below end; week -1 for a
// daily window.
struct QuestTimeWindow {
  int32_t week = 0;
  uint32_t start = 0;
  uint32_t end = 0;
};

struct QuestAttributeCondition {
  int32_t att = 0;
  int32_t n = 0;
  int32_t more_or_less = 0;
};

// An item of the Item table and how many.
struct QuestItemCount {
  uint16_t itemId = 0;
  int32_t n = 0;
  int32_t bind_require = 0;
};

// An item a monster drops for the quest.
struct QuestTrophy {
  uint16_t monsterId = 0;
  uint16_t itemId = 0;
  int32_t min_num = 0;
  int32_t max_num = 0;
  int32_t limit = 0;
  int32_t chance = 0;
};

// A goal over a set of monsters (group huntings, bind_require always 2) or
// of items (group items).
struct QuestGroupGoal {
  std::set<uint16_t> ids;
  int32_t n = 0;
  int32_t bind_require = 0;
};

// A monster to kill (huntings) or an item to use (apply items).
struct QuestCountGoal {
  uint16_t id = 0;
  int32_t n = 0;
};

struct QuestLevelGoal {
  int32_t min_num = 0;
  int32_t max_num = 0;
  int32_t n = 0;
};

// Kinds 0 to 5: exp, ingot, bind_ingot, integral, gold, bind_gold.
struct QuestReward {
  int32_t kind = 0;
  int32_t value = 0;
};

struct QuestBuffReward {
  uint16_t buffId = 0;
  int32_t manual_time = 0;
};

class QuestDefinition {
public:
  // Main quests are traced first.
  static constexpr int32_t kMainQuestType = 1;

  // 0 for a record a lookup inserted (no file defined it): no quest.
  uint16_t id = 0;
  uint16_t nextId = 0;
  std::string name;
  int32_t type = 0;
  int32_t suggestLevel = 0;
  std::string progressingText;
  std::string accomplishingText;
  std::string description;
  std::string brief;
  std::string await;
  std::string finish;
  bool repeatEnabled = false;
  int32_t repeatTimes = 1;
  bool timeEnabled = false;
  // 0 no windows, 4 weekly windows, 5 daily windows.
  int32_t timeType = 0;
  std::vector<std::string> timeStartTexts;
  std::vector<std::string> timeEndTexts;
  std::vector<QuestTimeWindow> timeWindows;
  bool levelEnabled = false;
  int32_t levelMin = 0;
  int32_t levelMax = 0;
  std::vector<QuestAttributeCondition> attributeConditions;
  std::vector<std::set<uint16_t>> prologueGroups;
  std::vector<QuestItemCount> requiredItems;
  std::vector<QuestItemCount> acquireItems;
  std::vector<int32_t> jobs;
  bool genderEnabled = false;
  uint8_t gender = 0;
  std::vector<QuestTrophy> trophies;
  int32_t duration = 0;
  std::vector<QuestGroupGoal> groupHuntings;
  std::vector<QuestCountGoal> huntings;
  std::vector<QuestLevelGoal> huntLevels;
  std::vector<QuestGroupGoal> groupItems;
  std::vector<QuestItemCount> goalItems;
  std::vector<QuestCountGoal> applyItems;
  // NPC key names to visit.
  std::vector<std::string> goalNpcs;
  std::vector<QuestReward> rewards;
  std::vector<QuestItemCount> awards;
  std::vector<QuestItemCount> optionals;
  std::vector<QuestBuffReward> buffs;
  // False keeps the quest out of the acceptable list shown and keeps its
  // dialog from opening by itself.
  bool visible = true;
};
