/*
 * Copies placement records into markers held by value in an ordered map, so lookups no longer
 * touch the table. Load has to run before a search can find anything. A search by key name walks
 * the whole map if need be, because the map is ordered by place, not by name.
 */
#include "Game/Data/CMonsterNPCDataMgr.h"

#include <utility>

#include "Game/Data/MapLookupKey.h"
#include "data/Table/TableHolders.h"
#include "data/Table/WorldPlaceRecords.h"

CMonsterNPCDataMgr::CMonsterNPCDataMgr() = default;
CMonsterNPCDataMgr::~CMonsterNPCDataMgr() = default;

CMonsterNPCDataMgr* CMonsterNPCDataMgr::GetInstance() {
  static CMonsterNPCDataMgr* const instance = new CMonsterNPCDataMgr();
  return instance;
}

std::string CMonsterNPCDataMgr::MakeKey(const MapMarker& marker) {
  return MapLookupKey(marker.X, marker.Y, marker.Width, marker.Height, marker.MapName);
}

void CMonsterNPCDataMgr::Load() {
  if (m_bLoaded)
    return;
  CreateTable(TableId::NpcGen);
  if (const DBTable* placements = GetTable(TableId::NpcGen)) {
    for (const void* record : placements->Records()) {
      const auto* r = static_cast<const NpcGenRecord*>(record);
      MapMarker marker;
      marker.Kind = 1;
      marker.X = r->x;
      marker.Y = r->y;
      // The size is the same for every placement, so only position and map name can make two keys
      // differ; a second NPC on the same spot is not stored.
      marker.Width = 1;
      marker.Height = 1;
      marker.KeyName = RecordFieldText(r->KeyName);
      marker.MapName = RecordFieldText(r->map_name);
      marker.Direction = uint8_t(r->direction);
      marker.Color = uint32_t(r->color);
      marker.AddToMap = uint32_t(r->AddToMap);
      std::string key = MakeKey(marker);
      // The key is made beforehand, since this call moves the marker it is read from.
      m_Markers.try_emplace(std::move(key), std::move(marker));
    }
  }
  m_bLoaded = true;
}

const MapMarker* CMonsterNPCDataMgr::FindByKeyName(const std::string& keyName) const {
  for (const auto& [key, marker] : m_Markers)
    if (marker.KeyName == keyName)
      return &marker;
  return nullptr;
}
