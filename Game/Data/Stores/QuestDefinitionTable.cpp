/*
 * Turns quest XML into records of the table. LoadFile opens and parses one file, then a
 * QuestFileReader walks its quest elements and fills each record section by section through the
 * small helpers in the unnamed namespace. Each reader answers false at a fault, and that false
 * travels straight up to LoadFile, so nothing after the fault is read. Key names become ids during
 * the read, which is why the database tables have to be filled beforehand. The single table sits
 * in a function-local static that Create fills and Instance exposes.
 */
#include "Game/Data/Stores/QuestDefinitionTable.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "Core/Util/StrToNum.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"
#include "data/DBManager/DBManager.h"

namespace {

std::unique_ptr<QuestDefinitionTable>& TableSlot() {
  static std::unique_ptr<QuestDefinitionTable> table;
  return table;
}

// The reading rules of the quest files: a named child is the first element
// of that name, a list starts at the first element of the item's name and
// takes every following sibling element, numbers read as atoi (0 when
// missing), a text is the element's first child when that is text.
const TiXmlElement* QuestChild(const TiXmlElement* parent, const char* name) {
  // A null parent gives null, so lookups can be chained through optional sections: a missing
  // section simply ends as an empty list or an empty text.
  return parent ? parent->FirstChildElement(name) : nullptr;
}

// The element itself must not be null; callers test optional elements before they read numbers
// from them.
int32_t QuestNumber(const TiXmlElement* e, const char* name) { return AtoiSaturated(e->Attribute(name)); }

// The cast keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
uint16_t QuestWord(const TiXmlElement* e, const char* name) { return static_cast<uint16_t>(QuestNumber(e, name)); }

// Only the first child counts, so an element that begins with an XML comment or a nested element
// gives an empty text even when text follows. The result is a copy because the nodes die with the
// document in LoadFile.
std::string QuestText(const TiXmlElement* e) {
  const TiXmlNode* first = e ? e->FirstChild() : nullptr;
  return first && first->ToText() ? std::string(first->Value()) : std::string();
}

// Calls read for each element in document order and stops at the first false. The name only picks
// the starting element; later siblings are passed on whatever they are called, so a differently
// named element after the first item is read as an item too. A missing parent or an empty list is
// a success without any call.
template <class F>
bool EachQuestListItem(const TiXmlElement* parent, const char* name, F&& read) {
  for (const TiXmlElement* e = QuestChild(parent, name); e; e = e->NextSiblingElement())
    if (!read(e))
      return false;
  return true;
}

// The row's u16 id of a key name (every table read here begins with it);
// false when the table lacks the name or the attribute is missing.
bool QuestKeyId(DBTable* table, const TiXmlElement* e, const char* attribute, uint16_t& id) {
  const char* key = e->Attribute(attribute);
  const void* row = table && key ? table->FindByKeyName(key) : nullptr;
  if (!row)
    return false;
  // The row comes as an untyped pointer, so the id is copied bytewise from its first two bytes
  // instead of being read through a cast pointer. On a false return id keeps its former value.
  std::memcpy(&id, row, sizeof id);
  return true;
}

class QuestFileReader {
public:
  // The table pointers are fetched once for each LoadFile call, since a reader lives only that
  // long. A null table is tolerated here; it makes the first key name looked up in it a fault.
  QuestFileReader() {
    CDBManager* db = CDBManager::Instance();
    items_ = db->GetItemTable();
    monsters_ = db->GetMonsterTable();
    npcs_ = db->GetNpcTable();
    buffs_ = db->GetBuffTable();
  }

  bool Read(QuestDefinitionTable& table, const TiXmlElement* quests) {
    for (const TiXmlElement* e = QuestChild(quests, "quest"); e; e = e->NextSiblingElement()) {
      const uint16_t id = QuestWord(e, "id");
      // Erasing first makes Get insert a fresh default record. Without it the push_back calls
      // below would append to the lists of an earlier definition with the same id.
      table.Erase(id);
      QuestDefinition& q = table.Get(id);
      q.id = id;
      if (!ReadQuest(e, q))
        return false;
    }
    return true;
  }

private:
  bool ReadQuest(const TiXmlElement* e, QuestDefinition& q) {
    // The attribute is tested because building a std::string from a null pointer is undefined.
    q.name = e->Attribute("name") ? e->Attribute("name") : "";
    q.type = QuestNumber(e, "type");
    q.suggestLevel = QuestNumber(e, "suggest_level");
    // A quest element without this attribute reads as 0 and becomes hidden, although a default
    // record is visible.
    q.visible = QuestNumber(e, "visible") != 0;
    q.nextId = QuestWord(e, "next_id");
    q.description = QuestText(QuestChild(e, "description"));
    if (const TiXmlElement* d = QuestChild(e, "dialogue")) {
      q.brief = QuestText(QuestChild(d, "brief"));
      q.await = QuestText(QuestChild(d, "await"));
      q.finish = QuestText(QuestChild(d, "finish"));
    }
    if (!ReadRequirements(QuestChild(e, "requirements"), q))
      return false;
    if (const TiXmlElement* process = QuestChild(e, "process"))
      if (!ReadTrophies(QuestChild(process, "trophies"), q))
        return false;
    if (const TiXmlElement* t = QuestChild(e, "tracker")) {
      q.progressingText = QuestText(QuestChild(t, "progressing"));
      q.accomplishingText = QuestText(QuestChild(t, "accomplishing"));
    }
    return ReadAchievements(QuestChild(e, "achievements"), q) && ReadRewards(QuestChild(e, "rewards"), q);
  }

  bool ReadRequirements(const TiXmlElement* r, QuestDefinition& q) {
    if (!r)
      return true;
    if (const TiXmlElement* repeat = QuestChild(r, "repeat")) {
      q.repeatEnabled = QuestNumber(repeat, "enable") != 0;
      q.repeatTimes = QuestNumber(repeat, "times");
      // Checked even when enable is 0: a repeat element without times reads 0 and fails. Only a
      // quest with no repeat element at all keeps the default of 1.
      if (q.repeatTimes < 1)
        return false;
    }
    if (!ReadTime(QuestChild(r, "time"), q))
      return false;
    if (const TiXmlElement* level = QuestChild(r, "level")) {
      q.levelMin = QuestNumber(level, "min_num");
      q.levelMax = QuestNumber(level, "max_num");
      // The minimum alone switches the condition on: min_num 0 with max_num 50 leaves it off,
      // though both numbers are stored.
      q.levelEnabled = q.levelMin != 0;
    }
    // The result can be ignored here, as for the prologues and jobs below, because these callbacks
    // have no failing path.
    EachQuestListItem(QuestChild(r, "attributes"), "attribute", [&](const TiXmlElement* a) {
      q.attributeConditions.push_back({QuestNumber(a, "att"), QuestNumber(a, "n"), QuestNumber(a, "more_or_less")});
      return true;
    });
    EachQuestListItem(QuestChild(r, "prologues"), "group", [&](const TiXmlElement* g) {
      // The group is added before its members are read, so a group element without prologues
      // leaves an empty set in the list. Ids repeated within one group collapse into one.
      std::set<uint16_t>& group = q.prologueGroups.emplace_back();
      return EachQuestListItem(g, "prologue", [&](const TiXmlElement* p) {
        group.insert(QuestWord(p, "id"));
        return true;
      });
    });
    if (!ReadItemCounts(QuestChild(r, "items"), "item", q.requiredItems) ||
        !ReadItemCounts(QuestChild(r, "acquire_items"), "acquire_item", q.acquireItems))
      return false;
    EachQuestListItem(QuestChild(r, "jobs"), "job", [&](const TiXmlElement* j) {
      q.jobs.push_back(QuestNumber(j, "id"));
      return true;
    });
    if (const TiXmlElement* gender = QuestChild(r, "gender")) {
      q.genderEnabled = QuestNumber(gender, "enable") != 0;
      q.gender = static_cast<uint8_t>(QuestNumber(gender, "gender"));
    }
    return true;
  }

  bool ReadTime(const TiXmlElement* t, QuestDefinition& q) {
    if (!t)
      return true;
    // The type must be read before the sections, because the callback uses it to choose the kind
    // of window.
    q.timeType = QuestNumber(t, "type");
    q.timeEnabled = QuestNumber(t, "enable") != 0;
    // Sections are checked even when the time element is not enabled, so a malformed clock text
    // fails the quest either way.
    const bool sectionsRead = EachQuestListItem(t, "section", [&](const TiXmlElement* s) {
      const char* startText = s->Attribute("start");
      const char* endText = s->Attribute("end");
      if (!startText || !endText)
        return false;
      q.timeStartTexts.emplace_back(startText);
      q.timeEndTexts.emplace_back(endText);
      uint32_t start = 0, end = 0;
      // A window cannot run past midnight: 22:00:00 to 02:00:00 gives 79200 and 7200, and start >=
      // end fails. Such a span has to be written as two sections.
      if (!QuestDefinitionTable::ParseClockTime(startText, start) ||
          !QuestDefinitionTable::ParseClockTime(endText, end) || start >= end)
        return false;
      // Types other than 4 and 5 add no window here; their sections leave only the two texts.
      if (q.timeType == 4)
        q.timeWindows.push_back({QuestNumber(s, "week"), start, end});
      else if (q.timeType == 5)
        q.timeWindows.push_back({-1, start, end});
      return true;
    });
    if (!sectionsRead)
      return false;
    // A disabled element is accepted with any type and keeps the texts and windows read so far.
    if (!q.timeEnabled)
      return true;
    // An enabled type 0 carries no windows, so the section texts gathered above are thrown away
    // again.
    if (q.timeType == 0) {
      q.timeStartTexts.clear();
      q.timeEndTexts.clear();
      q.timeWindows.clear();
      return true;
    }
    return q.timeType == 4 || q.timeType == 5;
  }

  // An entry joins the list only after its key name was found, so the list never holds an item
  // without a looked-up id; the entries before a faulty one stay.
  bool ReadItemCounts(const TiXmlElement* list, const char* name, std::vector<QuestItemCount>& out) {
    return EachQuestListItem(list, name, [&](const TiXmlElement* e) {
      QuestItemCount entry;
      if (!QuestKeyId(items_, e, "keyname", entry.itemId))
        return false;
      entry.n = QuestNumber(e, "n");
      entry.bind_require = QuestNumber(e, "bind_require");
      out.push_back(entry);
      return true;
    });
  }

  // Both key names have to resolve, the monster first, before any number is read or the trophy is
  // added.
  bool ReadTrophies(const TiXmlElement* list, QuestDefinition& q) {
    return EachQuestListItem(list, "trophy", [&](const TiXmlElement* e) {
      QuestTrophy t;
      if (!QuestKeyId(monsters_, e, "monster", t.monsterId) || !QuestKeyId(items_, e, "item", t.itemId))
        return false;
      t.min_num = QuestNumber(e, "min_num");
      t.max_num = QuestNumber(e, "max_num");
      t.limit = QuestNumber(e, "limit");
      t.chance = QuestNumber(e, "chance");
      q.trophies.push_back(t);
      return true;
    });
  }

  // Groups of monsters or items: each group's members by key name.
  bool ReadGroups(const TiXmlElement* list, const char* member, DBTable* table, bool monsters,
                  std::vector<QuestGroupGoal>& out) {
    return EachQuestListItem(list, "group", [&](const TiXmlElement* g) {
      QuestGroupGoal goal;
      goal.n = QuestNumber(g, "n");
      // For monsters the value is fixed and an attribute in the file is ignored; for items it is
      // read from the group.
      goal.bind_require = monsters ? 2 : QuestNumber(g, "bind_require");
      const bool read = EachQuestListItem(g, member, [&](const TiXmlElement* e) {
        uint16_t id = 0;
        if (!QuestKeyId(table, e, "keyname", id))
          return false;
        goal.ids.insert(id);
        return true;
      });
      // The goal is built locally and added only when every member resolved, so a half-read group
      // never reaches the record. A key name listed twice counts once in ids, while n stays as
      // written.
      if (!read)
        return false;
      out.push_back(std::move(goal));
      return true;
    });
  }

  // The table passed in decides what the ids mean: monster ids for huntings, item ids for apply
  // items. The goal itself does not record which.
  bool ReadCountGoals(const TiXmlElement* list, const char* name, DBTable* table, std::vector<QuestCountGoal>& out) {
    return EachQuestListItem(list, name, [&](const TiXmlElement* e) {
      QuestCountGoal goal;
      if (!QuestKeyId(table, e, "keyname", goal.id))
        return false;
      goal.n = QuestNumber(e, "n");
      out.push_back(goal);
      return true;
    });
  }

  bool ReadAchievements(const TiXmlElement* a, QuestDefinition& q) {
    if (!a)
      return true;
    if (const TiXmlElement* time = QuestChild(a, "time"))
      q.duration = QuestNumber(time, "duration");
    if (!ReadGroups(QuestChild(a, "group_huntings"), "group_hunting", monsters_, true, q.groupHuntings) ||
        !ReadCountGoals(QuestChild(a, "huntings"), "hunting", monsters_, q.huntings))
      return false;
    EachQuestListItem(QuestChild(a, "huntlevels"), "huntlevel", [&](const TiXmlElement* e) {
      q.huntLevels.push_back({QuestNumber(e, "min_num"), QuestNumber(e, "max_num"), QuestNumber(e, "n")});
      return true;
    });
    if (!ReadGroups(QuestChild(a, "group_items"), "group_item", items_, false, q.groupItems) ||
        !ReadItemCounts(QuestChild(a, "items"), "item", q.goalItems))
      return false;
    // A quest counts either a group of items or single items, never both.
    if (!q.groupItems.empty() && !q.goalItems.empty())
      return false;
    if (!ReadCountGoals(QuestChild(a, "apply_items"), "apply_item", items_, q.applyItems))
      return false;
    return EachQuestListItem(QuestChild(a, "npcs"), "npc", [&](const TiXmlElement* e) {
      const char* key = e->Attribute("keyname");
      // The lookup only proves that the NPC exists. The record stores the key name, not an id.
      if (!key || !npcs_ || !npcs_->FindByKeyName(key))
        return false;
      q.goalNpcs.emplace_back(key);
      return true;
    });
  }

  bool ReadRewards(const TiXmlElement* r, QuestDefinition& q) {
    if (!r)
      return true;
    // The position in this array is the kind stored in QuestReward, so the order must match the
    // numbering given there. For example gold="500" is stored as kind 4, value 500.
    static const char* const kRewardNames[] = {"exp", "ingot", "bind_ingot", "integral", "gold", "bind_gold"};
    // All six kinds are added, those without an attribute with value 0. A quest with a rewards
    // element thus has six entries here, one without it has none, so users must look at the value
    // too.
    for (int32_t kind = 0; kind < 6; ++kind)
      q.rewards.push_back({kind, QuestNumber(r, kRewardNames[kind])});
    if (!ReadItemCounts(QuestChild(r, "awards"), "award", q.awards) ||
        !ReadItemCounts(QuestChild(r, "optionals"), "optional", q.optionals))
      return false;
    return EachQuestListItem(QuestChild(r, "buffs"), "buff", [&](const TiXmlElement* e) {
      QuestBuffReward buff;
      if (!QuestKeyId(buffs_, e, "keyname", buff.buffId))
        return false;
      buff.manual_time = QuestNumber(e, "manual_time");
      q.buffs.push_back(buff);
      return true;
    });
  }

  DBTable* items_ = nullptr;
  DBTable* monsters_ = nullptr;
  DBTable* npcs_ = nullptr;
  DBTable* buffs_ = nullptr;
};

} // namespace

// A repeated call keeps the existing table and its quests, so pointers from Instance stay good.
bool QuestDefinitionTable::Create() {
  if (!TableSlot())
    TableSlot() = std::make_unique<QuestDefinitionTable>();
  return TableSlot() != nullptr;
}

QuestDefinitionTable* QuestDefinitionTable::Instance() { return TableSlot().get(); }

// The map keeps its nodes in place, so the reference stays valid while other ids are inserted,
// until this id is erased or the table is cleared.
QuestDefinition& QuestDefinitionTable::Get(uint16_t id) { return quests_[id]; }

bool QuestDefinitionTable::LoadFile(const std::string& path) {
  try {
    TiXmlDocument document;
    FILE* file = Os::OpenFile(path, "rb");
    if (!file)
      return false;
    // The nesting test comes first and short-circuits, because TinyXML parses nested elements
    // recursively and deep nesting costs stack. The test may move the file position: TinyXML seeks
    // back to the start before it reads.
    const bool parsed = Os::XmlFileNestingWithin(file) && document.LoadFile(file, TIXML_ENCODING_LEGACY);
    std::fclose(file);
    const TiXmlElement* quests = parsed ? document.FirstChildElement("quests") : nullptr;
    if (!quests)
      return false;
    // The elements belong to the document, so the whole read has to finish while it is in scope.
    return QuestFileReader().Read(*this, quests);
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> QuestDefinitionTable::SplitColonFields(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  // The bound is inclusive so that an empty text still ends cleanly: the last piece sets start to
  // size() + 1, which stops the loop. "8::30" gives "8" and "30", since the empty piece between
  // the colons fails the colon > start test.
  while (start <= text.size()) {
    size_t colon = text.find(':', start);
    if (colon == std::string_view::npos)
      colon = text.size();
    if (colon > start)
      fields.emplace_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  return fields;
}

// "10:30:05" gives 36000 + 1800 + 5 = 37805. "24:00:00" is accepted as 86400, which lets a window
// reach the end of the day. When the count of pieces is wrong, seconds is left untouched.
bool QuestDefinitionTable::ParseClockTime(std::string_view text, uint32_t& seconds) {
  const std::vector<std::string> fields = SplitColonFields(text);
  if (fields.size() != 3)
    return false;
  // Unsigned arithmetic: huge pieces wrap as the file's numbers would.
  seconds = uint32_t(AtoiSaturated(fields[0])) * 3600u + uint32_t(AtoiSaturated(fields[1])) * 60u +
            uint32_t(AtoiSaturated(fields[2]));
  return true;
}
