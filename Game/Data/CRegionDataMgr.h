#pragma once
// The regions and jump points of every map, built once from the region and
// jump tables the data-table manager has loaded: the big map draws the
// regions of the current map from it.
//
// Entries are filed by MakeKey in key order (byte-wise); of two entries with
// one key the first read stays. Load builds the store once, safe regions
// first, then stall, athletics, relive, red-name and birth regions, then the
// jumps, each table in its order; a table that was never loaded reads as
// empty and the store is loaded all the same. Later loads change nothing.
//
// One instance for the process (GetInstance), never deleted; tests make
// their own. Game thread only.
#include <cstdint>
#include <map>
#include <string>

#include "Game/Data/T_Singleton.h"

class DBTable;

struct RegionEntry {
  // Kinds 0 to 5 are regions (safe, stall, athletics, relive, red name,
  // birth), kJump a jump point.
  static constexpr int32_t kJump = 6;

  int32_t Kind = 0;
  std::string KeyName; // regions: the map the region lies on
  std::string FromMap; // jumps: the map the jump starts from
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  // Jumps only.
  std::string ToMap;
  int32_t ToLeft = 0;
  int32_t ToTop = 0;
  int32_t ToWidth = 0;
  int32_t ToHeight = 0;
  int32_t JumpPic = 0;
  int32_t ShowEffect = 0;
};

class CRegionDataMgr : public T_Singleton {
public:
  CRegionDataMgr();
  ~CRegionDataMgr() override;

  static CRegionDataMgr* GetInstance();

  void Load();
  // Files every record of one region table (RegionRecord rows) under the
  // kind; a null table adds nothing.
  void AddRegionTable(const DBTable* table, int32_t kind);
  // Left, top, width, height and the map: FromMap for a jump, KeyName for a
  // region (MapLookupKey.h).
  static std::string MakeKey(const RegionEntry& entry);

  const std::map<std::string, RegionEntry>& GetRegions() const { return m_Regions; }
  bool IsLoaded() const { return m_bLoaded; }
  // Forgets every entry, so that the next Load builds the store again. For
  // tests.
  void ResetForTest() {
    m_Regions.clear();
    m_bLoaded = false;
  }

private:
  void Insert(RegionEntry entry);

  std::map<std::string, RegionEntry> m_Regions;
  bool m_bLoaded = false;
};
