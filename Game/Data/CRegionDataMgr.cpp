/*
 * Gathers the region tables and the jump table into one ordered map. Load sends the region tables
 * through AddRegionTable and reads the jumps in its own loop; both paths end in Insert, which
 * makes the key and keeps the first entry filed under it.
 */
#include "Game/Data/CRegionDataMgr.h"

#include <utility>

#include "Game/Data/MapLookupKey.h"
#include "data/Table/TableHolders.h"
#include "data/Table/WorldPlaceRecords.h"

CRegionDataMgr::CRegionDataMgr() = default;
CRegionDataMgr::~CRegionDataMgr() = default;

CRegionDataMgr* CRegionDataMgr::GetInstance() {
  static CRegionDataMgr* const instance = new CRegionDataMgr();
  return instance;
}

std::string CRegionDataMgr::MakeKey(const RegionEntry& entry) {
  // A jump leaves KeyName empty, so keying by it would make equal rectangles on different maps
  // collide. Kind itself is not part of the key: a safe and a stall region with one rectangle and
  // map share a key, and the safe one, read first, stays.
  return MapLookupKey(entry.Left, entry.Top, entry.Width, entry.Height,
                      entry.Kind == RegionEntry::kJump ? entry.FromMap : entry.KeyName);
}

void CRegionDataMgr::Insert(RegionEntry entry) {
  std::string key = MakeKey(entry);
  // The key is a separate string because the entry it was read from is moved here.
  m_Regions.try_emplace(std::move(key), std::move(entry));
}

void CRegionDataMgr::AddRegionTable(const DBTable* table, int32_t kind) {
  if (table == nullptr)
    return;
  for (const void* record : table->Records()) {
    const auto* r = static_cast<const RegionRecord*>(record);
    RegionEntry entry;
    entry.Kind = kind;
    entry.KeyName = RecordFieldText(r->KeyName);
    entry.Left = r->left;
    entry.Top = r->top;
    entry.Width = r->width;
    entry.Height = r->height;
    Insert(std::move(entry));
  }
}

void CRegionDataMgr::Load() {
  if (m_bLoaded)
    return;
  // The position in this list becomes the entry's Kind: SafeRegion 0, AthleticsRegion 2,
  // BornRegion 5. Reordering it would relabel the regions and change which duplicate wins.
  constexpr TableId kRegionTables[] = {TableId::SafeRegion,   TableId::StallRegion,   TableId::AthleticsRegion,
                                       TableId::ReliveRegion, TableId::RedNameRegion, TableId::BornRegion};
  for (const TableId id : kRegionTables)
    CreateTable(id);
  CreateTable(TableId::Jump);
  int32_t kind = 0;
  for (const TableId id : kRegionTables)
    AddRegionTable(GetTable(id), kind++);
  if (const DBTable* jumps = GetTable(TableId::Jump)) {
    for (const void* record : jumps->Records()) {
      const auto* j = static_cast<const JumpRecord*>(record);
      RegionEntry entry;
      // Must be set before Insert, since MakeKey picks the map field by it.
      entry.Kind = RegionEntry::kJump;
      entry.FromMap = RecordFieldText(j->from_map);
      entry.Left = j->from_left;
      entry.Top = j->from_top;
      entry.Width = j->from_width;
      entry.Height = j->from_height;
      entry.ToMap = RecordFieldText(j->to_map);
      entry.ToLeft = j->to_left;
      entry.ToTop = j->to_top;
      entry.ToWidth = j->to_width;
      entry.ToHeight = j->to_height;
      entry.JumpPic = j->jump_pic;
      entry.ShowEffect = j->ShowEffect;
      Insert(std::move(entry));
    }
  }
  m_bLoaded = true;
}
