#pragma once
// Writer of quest definition files (".q"): XML with the root "quests" and
// one "quest" element per description, its children and attributes in the
// order the client reads them. Texts and names are written as given (the
// game's GB2312 bytes) and escaped for XML. An absent optional element is
// left out of the file; the lists write nothing when empty.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace GameTools {

struct QuestFileItem {
  std::string keyname;
  int n = 1;
  int bind_require = 0;
};

struct QuestFileSection {
  std::string start, end;
  std::optional<int> week;
};

struct QuestFileTime {
  int type = 0;
  int enable = 0;
  std::vector<QuestFileSection> sections;
};

struct QuestFileTrophy {
  std::string monster, item;
  int min_num = 0, max_num = 0, limit = 0, chance = 0;
};

struct QuestFileGroup {
  int n = 1;
  int bind_require = 0; // written for item groups only
  std::vector<std::string> keynames;
};

struct QuestFileBuff {
  std::string keyname;
  int manual_time = 0;
};

struct QuestFileQuest {
  int id = 0;
  std::string name;
  int type = 0;
  int suggest_level = 0;
  std::optional<int> visible = 1;
  int next_id = 0;
  std::optional<std::string> description;
  // brief, await, finish
  std::optional<std::array<std::string, 3>> dialogue;
  // requirements (the element is written when any of them is given)
  std::optional<std::array<int, 2>> repeat; // enable, times
  std::optional<QuestFileTime> time;
  std::optional<std::array<int, 2>> level;    // min_num, max_num
  std::vector<std::array<int, 3>> attributes; // att, n, more_or_less
  std::vector<std::vector<int>> prologues;    // groups of quest ids
  std::vector<QuestFileItem> items, acquire_items;
  std::vector<int> jobs;
  std::optional<std::array<int, 2>> gender; // enable, gender
  std::vector<QuestFileTrophy> trophies;    // "process"
  // progressing, accomplishing
  std::optional<std::array<std::string, 2>> tracker;
  // achievements (written when any is given)
  std::optional<int> duration;
  std::vector<QuestFileGroup> group_huntings;
  std::vector<QuestFileItem> huntings;        // keyname, n
  std::vector<std::array<int, 3>> huntlevels; // min_num, max_num, n
  std::vector<QuestFileGroup> group_items;
  std::vector<QuestFileItem> goal_items;  // "items"
  std::vector<QuestFileItem> apply_items; // keyname, n
  std::vector<std::string> npcs;
  // rewards: exp, ingot, bind_ingot, integral, gold, bind_gold
  std::optional<std::array<int, 6>> rewards;
  std::vector<QuestFileItem> awards, optionals;
  std::vector<QuestFileBuff> buffs;
};

std::string QuestFileText(const std::vector<QuestFileQuest>& quests);
// Writes the file at a system path (its folder made); throws on failure.
void WriteQuestFile(const std::string& systemPath, const std::vector<QuestFileQuest>& quests);

// The set of "gametool quests" over the shell world's tables (wolf, elder,
// potion, sword): a main chain of three (quests 1 to 3: wolves to hunt,
// potions to bring, the elder to visit), a daily quest open from 06:00 to
// 18:00 (10) and a hidden one (11), as "main.q" and "other.q".
void WriteQuestSet(const std::string& systemFolder);

} // namespace GameTools
