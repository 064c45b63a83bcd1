#pragma once
// The monsters and NPCs placed on the maps, built once from the NpcGen table
// the data-table manager has loaded: the big map lists, marks and walks to
// them, and the NPC links search them for the NPC to walk to.
//
// Markers are filed by MakeKey in key order (byte-wise); of two placements
// with one key the first read stays. Load builds the store once; a table
// that was never loaded reads as empty and the store is loaded all the
// same. Later loads change nothing.
//
// One instance for the process (GetInstance), never deleted; tests make
// their own. Game thread only.
#include <cstdint>
#include <map>
#include <string>

#include "Game/Data/T_Singleton.h"

// One marker on a map. The big map keeps markers of its own lists in the
// same record; the Reserved fields are theirs, never set by the placements.
struct MapMarker {
  uint8_t Kind = 0; // 1: a placement of the NpcGen table
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::string KeyName; // the monster's or NPC's key name
  std::string MapName;
  uint8_t Direction = 0;
  uint16_t Reserved16 = 0;
  uint8_t ReservedA = 0;
  uint8_t ReservedB = 0;
  uint32_t Reserved32 = 0xFFFFFFFFu;
  uint32_t Color = 0;
  uint32_t AddToMap = 0; // 0 keeps the NPC off the big map
  uint8_t ReservedFlag = 0;
};

class CMonsterNPCDataMgr : public T_Singleton {
public:
  using MarkerMap = std::map<std::string, MapMarker>;

  CMonsterNPCDataMgr();
  ~CMonsterNPCDataMgr() override;

  static CMonsterNPCDataMgr* GetInstance();

  void Load();
  // X, Y, width, height and the map name (MapLookupKey.h).
  static std::string MakeKey(const MapMarker& marker);
  // The first marker in key order whose KeyName equals the text byte for
  // byte; null when none does. Valid while the store lives.
  const MapMarker* FindByKeyName(const std::string& keyName) const;
  MarkerMap CopyAll() const { return m_Markers; }
  bool IsLoaded() const { return m_bLoaded; }

private:
  MarkerMap m_Markers;
  bool m_bLoaded = false;
};
