#include "Game/GUI/Quest/QuestDisplay.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "GUI/GUIStringParse.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinition.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

constexpr uint32_t kQuestItemKind = 1;

// Puts the completion mark before the line's last line feed, or at its end.
void PutGoalDoneMark(std::string& line) {
  const size_t feed = line.rfind('\n');
  if (feed == std::string::npos)
    line += QuestDisplay::kDoneMark;
  else
    line.insert(feed, QuestDisplay::kDoneMark);
}

void AppendQuestRewardItems(const std::vector<QuestItemCount>& from, std::vector<ItemGUIDataCL>& to) {
  to.clear();
  to.reserve(from.size());
  for (const QuestItemCount& award : from) {
    ItemGUIDataCL item;
    item.Clear();
    item.Kind = kQuestItemKind;
    item.Open = 1;
    item.ObjID = award.itemId;
    item.Count = uint32_t(award.n);
    to.push_back(item);
  }
}

bool GoalIndexInList(size_t size, int32_t index) { return index >= 0 && size_t(index) < size; }

// The count a goal token shows: without progress (the quest not traced) 0
// of the definition's required count, else the progress entry's counts.
// False when the index lies outside the list read.
template <class Goal, class Entry>
bool ReadGoalCount(const std::vector<Goal>& goals, const std::vector<Entry>* progress, int32_t index, int32_t& current,
                   int32_t& required) {
  if (progress == nullptr) {
    if (!GoalIndexInList(goals.size(), index))
      return false;
    current = 0;
    required = goals[size_t(index)].n;
    return true;
  }
  if (!GoalIndexInList(progress->size(), index))
    return false;
  current = (*progress)[size_t(index)].current;
  required = (*progress)[size_t(index)].required;
  return true;
}

} // namespace

void QuestDisplayData::Clear() {
  name.clear();
  text.clear();
  acceptNpcLink.clear();
  finishNpcLink.clear();
  nextAcceptNpcLink.clear();
  gold.clear();
  experience.clear();
  goalLines.clear();
  rewardItems.clear();
  optionalItems.clear();
}

void QuestDisplayData::CopyFrom(const QuestDisplayData& other) {
  if (this != &other)
    *this = other;
}

QuestDisplay::QuestDisplay()
    : backFrame_{{1903700005u, 1903700006u, 1903700007u, 1903700012u, 1903700013u, 1903700008u, 1903700011u,
                  1903700010u, 1903700009u},
                 -1} {}

void QuestDisplay::BuildDisplayData(const QuestDefinition& quest, QuestDisplayData& data) {
  data.questId = quest.id;
  data.nextQuestId = quest.nextId;
  data.name = quest.name;

  const std::string* dialogue = nullptr;
  switch (data.mode) {
  case QuestDisplayData::kDescription: dialogue = &quest.description; break;
  case QuestDisplayData::kBrief: dialogue = &quest.brief; break;
  case QuestDisplayData::kAwait: dialogue = &quest.await; break;
  case QuestDisplayData::kFinish: dialogue = &quest.finish; break;
  default: break;
  }
  if (dialogue != nullptr) {
    if (data.mode == QuestDisplayData::kDescription && !dialogue->empty() && (*dialogue)[0] == '\n') {
      // A description opening with a line feed keeps it first.
      data.text = *dialogue;
      data.text.insert(1, kTextColour);
    } else {
      data.text = kTextColour;
      data.text += *dialogue;
    }
    data.text += kColourEnd;
    data.text += '\n';
  }

  const CDBManager* tables = CDBManager::Instance();
  FormatNpcLink(tables->GetQuestAcceptNpc(quest.id), data.acceptNpcLink);
  FormatNpcLink(tables->GetQuestAccomplishNpc(quest.id), data.finishNpcLink);
  FormatNpcLink(tables->GetQuestAcceptNpc(quest.nextId), data.nextAcceptNpcLink);

  BuildGoalLines(quest, data);

  for (const QuestReward& reward : quest.rewards) {
    if (reward.value == 0)
      continue;
    if (reward.kind == 4)
      data.gold = std::to_string(reward.value);
    else if (reward.kind == 0)
      data.experience = std::to_string(reward.value);
  }
  AppendQuestRewardItems(quest.awards, data.rewardItems);
  AppendQuestRewardItems(quest.optionals, data.optionalItems);
}

void QuestDisplay::FormatNpcLink(const std::string& keyName, std::string& target) {
  const NpcGenRecord* placement = CDBManager::Instance()->FindNpcGen(keyName);
  if (placement == nullptr)
    return;
  std::string_view shown = keyName;
  if (const DBTable* npcs = CDBManager::Instance()->GetNpcTable())
    if (const auto* npc = static_cast<const NpcRecord*>(npcs->FindByKeyName(keyName)))
      shown = RecordFieldText(npc->Name);
  target = "#NPCLINK<MAP:";
  target += RecordFieldText(placement->map_name);
  target += ",POSX:" + std::to_string(placement->x) + ",POSY:" + std::to_string(placement->y) + ",STR:";
  target += shown;
  target += ",NPCKEYNAME:" + keyName + ">#";
}

bool QuestDisplay::AppendCountText(int32_t current, int32_t required, std::string& line) {
  // "(%d/%d)", without the cost of a format string.
  char count[32];
  char* end = count;
  *end++ = '(';
  end = std::to_chars(end, count + sizeof count, current).ptr;
  *end++ = '/';
  end = std::to_chars(end, count + sizeof count, required).ptr;
  *end++ = ')';
  line += kCountColour;
  line.append(count, size_t(end - count));
  line += kColourEnd;
  line += ' ';
  return current == required;
}

void QuestDisplay::BuildGoalLines(const QuestDefinition& quest, QuestDisplayData& data) {
  QuestData* quests = QuestData::GetInstance();
  const QuestTraceRecord* trace = nullptr;
  for (const QuestTraceRecord& record : quests->GetQuestTraceList())
    if (record.questId == quest.id) {
      trace = &record;
      break;
    }
  const bool ready = trace != nullptr && quests->IsQuestReady(quest.id);
  bool complete = false;

  const std::string& source = quest.progressingText;
  const char* text = source.c_str();
  const size_t size = source.size();
  // The record's lines are rebuilt in place, so that a panel refreshing the
  // same quest reuses their storage.
  size_t used = 0;
  const auto openLine = [&]() -> std::string* {
    if (used == data.goalLines.size())
      data.goalLines.emplace_back();
    std::string* next = &data.goalLines[used];
    next->clear();
    return next;
  };
  std::string* line = openLine();
  const auto closeLine = [&] {
    if (complete || ready)
      PutGoalDoneMark(*line);
    *line += '\n';
    ++used;
  };
  GUIStringParse::ControlCode code;
  // A coloured link tag and, for a traced quest, its teleport variant.
  const auto appendLink = [&](std::string_view tag, const char* colour, const char* name) {
    *line += colour;
    *line += tag;
    *line += kColourEnd;
    // Only a link with a MOVE key has a teleport variant.
    if (trace == nullptr || tag.find("MOVE") == std::string_view::npos)
      return;
    // The tag's closing '#' (or a NUL before it) ends the parse inside the
    // text.
    GUIStringParse::ParseControlCode(tag.data(), code);
    const std::string transfer = GUIStringParse::MakeTransferLink(code, quest.id, ready);
    if (transfer.empty())
      return;
    *line += colour;
    *line += '#';
    *line += name;
    *line += transfer;
    *line += '#';
    *line += kColourEnd;
  };

  // The next '#' and backslash at or after the scan position, found with
  // memchr and sought again only once the scan has passed them.
  size_t nextMark = 0, nextSlash = 0;
  const auto findFrom = [text, size](char wanted, size_t from) {
    const void* found = from < size ? std::memchr(text + from, wanted, size - from) : nullptr;
    return found != nullptr ? size_t(static_cast<const char*>(found) - text) : size;
  };
  size_t at = 0;
  while (at < size) {
    const char c = text[at];
    if (c == '\\' && at + 1 < size && text[at + 1] == 'n' && !line->empty()) {
      closeLine();
      line = openLine();
      at += 2;
      continue;
    }
    if (c != '#') {
      // A run of plain characters up to the next mark.
      if (nextMark <= at)
        nextMark = findFrom('#', at + 1);
      if (nextSlash <= at)
        nextSlash = findFrom('\\', at + 1);
      const size_t end = std::min(nextMark, nextSlash);
      line->append(text + at, end - at);
      at = end;
      continue;
    }
    // A tag ends at the next '#' within its limit; without one this '#' is
    // a plain character.
    const size_t room = std::min(size - at - 1, kMaxTagBody + 1);
    const auto* close = static_cast<const char*>(std::memchr(text + at + 1, '#', room));
    if (close == nullptr) {
      *line += c;
      ++at;
      continue;
    }
    const std::string_view tag(text + at, size_t(close - (text + at)) + 1);
    if (GUIStringParse::IsLinkControl(text + at, "NPCLINK")) {
      appendLink(tag, kNpcLinkColour, "NPCLINK");
      at += tag.size();
      continue;
    }
    if (GUIStringParse::IsLinkControl(text + at, "LINK")) {
      appendLink(tag, kPosLinkColour, "LINK");
      at += tag.size();
      continue;
    }
    int32_t index = 0;
    int32_t taken = 0;
    int32_t current = 0, required = 0;
    bool shown = false;
    // Only the parser of the token's keyword is asked (the longer keywords
    // first, as the parsers' own order has it).
    const std::string_view body = tag.substr(1);
    const auto starts = [&body](std::string_view keyword) { return body.substr(0, keyword.size()) == keyword; };
    if (starts("MONSTERGROUP")) {
      if ((taken = QuestData::IsMonsterGroup(text + at, index)) != 0)
        shown = ReadGoalCount(quest.groupHuntings, trace ? &trace->groupHuntings : nullptr, index, current, required);
    } else if (starts("MONSTER")) {
      if ((taken = QuestData::IsMonster(text + at, index)) != 0)
        shown = ReadGoalCount(quest.huntings, trace ? &trace->huntings : nullptr, index, current, required);
    } else if (starts("ITEMGROUP")) {
      if ((taken = QuestData::IsItemGroup(text + at, index)) != 0)
        shown = ReadGoalCount(quest.groupItems, trace ? &trace->groupItems : nullptr, index, current, required);
    } else if (starts("ITEM")) {
      if ((taken = QuestData::IsItem(text + at, index)) != 0)
        shown = ReadGoalCount(quest.goalItems, trace ? &trace->items : nullptr, index, current, required);
    } else if (starts("HUNTLEVEL")) {
      if ((taken = QuestData::IsHuntLevel(text + at, index)) != 0)
        shown = ReadGoalCount(quest.huntLevels, trace ? &trace->huntLevels : nullptr, index, current, required);
    }
    if (taken == 0) {
      *line += c;
      ++at;
      continue;
    }
    if (shown) {
      const bool done = AppendCountText(current, required, *line);
      // Only the player's progress finishes a goal.
      if (trace != nullptr)
        complete = done;
    }
    // The token parsers stop at the same closing '#'.
    at += std::min(size_t(taken), size - at);
  }
  closeLine();
  data.goalLines.resize(used);
}

void QuestDisplay::PlaceAtCursor(RDWnd2DBaseCL* control) {
  if (control == nullptr)
    return;
  control->SetPosM(cursorX_, cursorY_);
  control->SetVisibleM(true);
}
