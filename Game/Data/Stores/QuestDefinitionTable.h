#pragma once
// The table of every quest definition by u16 id (ordered, records held by
// value), filled from the ".q" files at start-up and on a reload and only
// read in between. One object for the process, made by Create and then
// reached through Instance; it lives until the process ends. Game thread
// only.
//
// A ".q" file is an XML document (TinyXML, no conversion: texts keep the
// file's GB2312 bytes) with a root "quests" and a list of "quest" elements;
// each becomes one definition, replacing one of the same id read before (so
// the last file in load order wins, and within a file the later element).
// Items, monsters, NPCs and buffs are named by key names and looked up in
// the Item, Monster, Npc and Buff tables, which must be loaded first.
//
// LoadFile stops at the first fault and answers false: the quests read
// before stay in the table, and so does the quest being read, filled up to
// the fault. Faults: a file that cannot be read, is not well-formed or has
// no "quests"; a "repeat" whose "times" is below 1; a time section without
// a start or an end, with a start or end that is no clock text, or whose
// start is not below its end; an enabled time element of a type other than
// 0, 4 or 5; a key name its table lacks (a missing one included); a quest
// with both group items and goal items; a standard exception while reading.
// Nothing is logged or shown.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Data/Stores/QuestDefinition.h"

class QuestDefinitionTable {
public:
  // Makes the table when there is none yet; true when it exists afterwards.
  static bool Create();
  // The table, null before Create.
  static QuestDefinitionTable* Instance();

  // The record of the id; an id not held gets a default record (id 0,
  // visible) inserted under it, which stays until the table is emptied.
  QuestDefinition& Get(uint16_t id);
  bool Contains(uint16_t id) const { return quests_.count(id) != 0; }
  void Erase(uint16_t id) { quests_.erase(id); }
  void Clear() { quests_.clear(); }
  bool Empty() const { return quests_.empty(); }
  size_t Size() const { return quests_.size(); }
  // Every record in ascending id order.
  const std::map<uint16_t, QuestDefinition>& Quests() const { return quests_; }

  // Reads one ".q" file at a program path (above for the faults).
  bool LoadFile(const std::string& path);

  // A clock text cut at every ':' with the empty pieces dropped.
  static std::vector<std::string> SplitColonFields(std::string_view text);
  // "h:m:s" (exactly three pieces after the split, each read as atoi reads
  // it, no range checks) as h * 3600 + m * 60 + s; false for anything else.
  static bool ParseClockTime(std::string_view text, uint32_t& seconds);

private:
  std::map<uint16_t, QuestDefinition> quests_;
};
