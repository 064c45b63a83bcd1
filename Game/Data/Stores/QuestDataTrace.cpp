// QuestData: the quest trace, the goal tokens of trace texts and the
// pending auto-move target.
#include <algorithm>
#include <cstring>

#include "Core/Log/CatchAll.h"
#include "Core/Util/StrToNum.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"

namespace {

// The longest token between its two marks.
constexpr size_t kMaxGoalToken = 255;

// The first entries of a counted block, as many as the record keeps.
template <class Entry, class Wire, class Copy>
void TakeTraceBlock(std::vector<Entry>& out, const Wire* entries, int carried, Copy copy) {
  // Eight carried entries give five, two give two. Entries keep their position from the message,
  // which the index of a later progress notice relies on.
  const int taken = std::min(carried, int(QuestTraceRecord::kMaxTraceEntries));
  for (int i = 0; i < taken; ++i)
    out.push_back(copy(entries[i]));
}

TraceCountEntry CountEntryOf(const U16Triple& w) { return {w.f1, w.f2, w.f3}; }

// The token at `text` when it begins with the keyword (above, QuestData.h).
int32_t ParseGoalToken(const char* text, const char* keyword, int32_t& index) {
  // Tests for null before reading the first character, so a null text simply counts as no token.
  if (!text || text[0] != '#')
    return 0;
  const char* token = text + 1;
  // Bounded: one character past the longest token tells a longer one.
  const size_t length = strnlen(token, kMaxGoalToken + 1);
  // The search covers at most 256 characters and stops at the end of the text. A body of 255 has
  // its closing mark in the last of them; the mark of a longer body lies outside and is not found.
  const char* close = static_cast<const char*>(std::memchr(token, '#', length));
  if (!close)
    return 0;
  const std::string_view body(token, size_t(close - token));
  const size_t keywordLength = std::strlen(keyword);
  // Only the beginning is compared, so "MONSTERGROUP3" also matches the keyword "MONSTER". That is
  // why the group tests must be asked first.
  if (body.size() < keywordLength || body.compare(0, keywordLength, keyword) != 0)
    return 0;
  // The copy ends the number at the closing mark. For "#MONSTER12#" the body is "MONSTER12", the
  // index becomes 12 and the answer is 9 + 2 = 11, the distance a caller moves on to pass the
  // token.
  index = AtoiSaturated(std::string(body.substr(keywordLength)));
  return int32_t(body.size()) + 2;
}

} // namespace

void QuestData::AddQuestTrace(const CClientGS::QuestAddNtf& m) {
  RD_TRY
  const int32_t id = m.questId;
  // A repeated message for a traced quest changes nothing, so progress already counted is not
  // overwritten.
  if (std::any_of(trace_.begin(), trace_.end(), [id](const QuestTraceRecord& r) { return r.questId == id; }))
    return;
  QuestTraceRecord record;
  record.questId = id;
  // The name may fill its whole field without a terminator, so the length is bounded by the
  // field's size.
  record.name.assign(m.questName, strnlen(m.questName, sizeof m.questName));
  // The seven blocks follow the order of QuestTraceKind; a block put into another list would make
  // progress notices update the wrong goals.
  TakeTraceBlock(record.groupHuntings, m.block1Entries, m.block1EntriesCarried(), CountEntryOf);
  TakeTraceBlock(record.huntings, m.block2Entries, m.block2EntriesCarried(), CountEntryOf);
  TakeTraceBlock(record.huntLevels, m.block3Entries, m.block3EntriesCarried(), [](const U16Quad& w) {
    return TraceLevelEntry{w.f1, w.f2, w.f3, w.f4};
  });
  TakeTraceBlock(record.groupItems, m.block4Entries, m.block4EntriesCarried(), CountEntryOf);
  TakeTraceBlock(record.items, m.block5Entries, m.block5EntriesCarried(), CountEntryOf);
  TakeTraceBlock(record.applyItems, m.block6Entries, m.block6EntriesCarried(), CountEntryOf);
  TakeTraceBlock(record.npcs, m.block7Entries, m.block7EntriesCarried(), [](const U16Pair& w) {
    return TraceNpcEntry{w.f1, w.f2};
  });
  // Creates the table before Instance() is used for the look-up below, which decides the record's
  // place. Each new main quest goes ahead of earlier ones, while other quests keep their order of
  // arrival.
  QuestDefinitionTable::Create();
  if (QuestDefinitionTable::Instance()->Get(m.questId).type == QuestDefinition::kMainQuestType)
    trace_.insert(trace_.begin(), std::move(record));
  else
    trace_.push_back(std::move(record));
  RD_CATCH("QuestData::AddQuestTrace")
}

void QuestData::UpdataQuestTrace(const CClientGS::QuestTraceNtf& m) {
  RD_TRY
  const int32_t id = m.questId;
  auto record = std::find_if(trace_.begin(), trace_.end(), [id](const QuestTraceRecord& r) { return r.questId == id; });
  if (record == trace_.end())
    return;
  const uint16_t value = static_cast<uint16_t>(m.value);
  const auto setCount = [&](std::vector<TraceCountEntry>& list) {
    // Tested against the entries really kept, not the maximum: with two entries, index 2 is
    // ignored.
    if (m.index < list.size())
      list[m.index].current = value;
  };
  switch (static_cast<QuestTraceKind>(m.kind)) {
  case QuestTraceKind::GroupHunting: setCount(record->groupHuntings); break;
  case QuestTraceKind::Hunting: setCount(record->huntings); break;
  case QuestTraceKind::GroupItem: setCount(record->groupItems); break;
  case QuestTraceKind::Item: setCount(record->items); break;
  case QuestTraceKind::ApplyItem: setCount(record->applyItems); break;
  // Level and NPC goals have entry types of their own, so setCount cannot take their lists and the
  // bounds test is repeated for each.
  case QuestTraceKind::HuntLevel:
    if (m.index < record->huntLevels.size())
      record->huntLevels[m.index].current = value;
    break;
  case QuestTraceKind::Npc:
    if (m.index < record->npcs.size())
      record->npcs[m.index].state = value;
    break;
  default: break;
  }
  RD_CATCH("QuestData::UpdataQuestTrace")
}

void QuestData::RemoveQuestTrace(uint16_t questId) {
  RD_TRY
  auto record =
      std::find_if(trace_.begin(), trace_.end(), [questId](const QuestTraceRecord& r) { return r.questId == questId; });
  // One erase is enough, since AddQuestTrace never adds a second record for an id; the other
  // records keep their order.
  if (record != trace_.end())
    trace_.erase(record);
  RD_CATCH("QuestData::RemoveQuestTrace")
}

int32_t QuestData::IsMonsterGroup(const char* text, int32_t& index) {
  RD_TRY
  return ParseGoalToken(text, "MONSTERGROUP", index);
  RD_CATCH("QuestData::IsMonsterGroup")
}

// Also answers for a MONSTERGROUP token, with an index read from "GROUP..." instead of the digits,
// so it is only meaningful after IsMonsterGroup gave 0.
int32_t QuestData::IsMonster(const char* text, int32_t& index) {
  RD_TRY
  return ParseGoalToken(text, "MONSTER", index);
  RD_CATCH("QuestData::IsMonster")
}

int32_t QuestData::IsItemGroup(const char* text, int32_t& index) {
  RD_TRY
  return ParseGoalToken(text, "ITEMGROUP", index);
  RD_CATCH("QuestData::IsItemGroup")
}

// Stands to IsItemGroup as IsMonster does to IsMonsterGroup: ask it only after the group test gave
// 0.
int32_t QuestData::IsItem(const char* text, int32_t& index) {
  RD_TRY
  return ParseGoalToken(text, "ITEM", index);
  RD_CATCH("QuestData::IsItem")
}

int32_t QuestData::IsHuntLevel(const char* text, int32_t& index) {
  RD_TRY
  return ParseGoalToken(text, "HUNTLEVEL", index);
  RD_CATCH("QuestData::IsHuntLevel")
}

void QuestData::SetNextAutoMoveData(const AutoMoveData& data) { autoMove_ = data; }

void QuestData::GetNextAutoMoveData(AutoMoveData& data) const { data = autoMove_; }

// Since the old link survives, a reader must check the kind before using the link.
void QuestData::ClearNextAutoMoveData() {
  RD_TRY
  autoMove_.questId = 0;
  autoMove_.kind = AutoMoveData::kNone;
  RD_CATCH("QuestData::ClearNextAutoMoveData")
}
