#pragma once
// Reader and writer of a map file, and the map data it holds: the cell grid
// (rows of TerrainCell), the logic grid made with it, the two header texts,
// the ground effect records, the moving-object records, the guide nodes and
// the names of the resource packs the map's images live in.
//
// Read parses a map into fresh state and takes it over only when the whole
// file is sound: a refused map leaves the loaded one as it was, writes one
// log line naming the file and the section at fault, and keeps the reason
// for GetLastError. Cells cost 44 bytes each in memory; a map's size is
// bounded by what its file can hold (every cell takes at least 4 bytes of
// it). Save writes the plain container, then replaces it with the packed
// form; when packing fails the plain file stays, and reads as well.
//
// The guide nodes go into a table of kGuideTableSize entries that the
// terrain lends (SetGuideTable); without one the server keeps its own.
// Between reads the table is the server's to fill: a read empties (row and
// column -1) every entry of a table new to it, and afterwards only the
// entries its previous read filled, unless the table was handed out for
// writing since. Game thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameBaseLib/Terrain/CTerrainLogic.h"
#include "GameBaseLib/Terrain/TerrainMapRecords.h"
#include "GameBaseLib/Terrain/TerrainMoveObjectRecord.h"

class ICanvas;
class MapContainer;
class RDBufferStream;
class RDStreamOpeBase;

class TerrainDataServer {
public:
  // Texts of the cell grid's header and of moving objects are shorter than
  // kTextLimit bytes, pack names shorter than kPackNameLimit.
  static constexpr uint32_t kTextLimit = 1024;
  static constexpr uint32_t kPackNameLimit = 28;
  // The most that packed map bytes may decode to.
  static constexpr uint32_t kMaxUnpacked = 1u << 30;

  TerrainDataServer();
  virtual ~TerrainDataServer();
  TerrainDataServer(const TerrainDataServer&) = delete;
  TerrainDataServer& operator=(const TerrainDataServer&) = delete;

  // 1 when the map was read and taken over; 0 when the file cannot be
  // opened or is refused (the loaded map is kept).
  virtual int Read(const std::string& path);
  // Writes the map packed at path, and with withLogic its walk grid as
  // "<name>.logic" beside it first. 1 on success, 0 on any failure.
  virtual int Save(const std::string& path, bool withLogic);
  // Replaces stream with a memory stream holding the packed map. 1, or 0
  // (stream unchanged) when the map could not be packed.
  virtual int SaveToStream(std::unique_ptr<RDBufferStream>& stream);

  // Reads only the width, height and texts of a map file, after dropping
  // the cells, logic grid and moving objects held. 1 when the header was
  // read; 0 (nothing changed) otherwise.
  int ReadHeader(const std::string& path);
  // The walk grid: u32 width, u32 height, then the flags of every cell, row
  // by row. 1, or 0 when the file cannot be written.
  int SaveLogic(const std::string& path);
  // Rebuilds the pack names from the cells, then writes sections 4, 1, 2, 3
  // and 5 as records of out. False when a record cannot be written.
  bool WriteSections(RDStreamOpeBase& out);
  // Save without packing: the walk grid when asked, then the plain container.
  int SavePlain(const std::string& path, bool withLogic);
  // Read of map file bytes already in memory; name stands for the file in
  // the log line. maxUnpacked lowers the cap on what packed bytes may decode
  // to (fuzzing keeps decodes small).
  int ReadMemory(const uint8_t* data, size_t size, const std::string& name, uint32_t maxUnpacked = kMaxUnpacked);

  void SetCanvas(ICanvas* canvas) { m_pCanvas = canvas; }
  ICanvas* GetCanvas() const { return m_pCanvas; }
  // A table of kGuideTableSize entries owned by the caller; null goes back
  // to the server's own table.
  void SetGuideTable(GuideNode* table) {
    m_pGuideTable = table;
    m_pFilledTable = nullptr;
  }
  // The lent table, else the server's own (made, empty, on first use), for
  // writing nodes into.
  GuideNode* GetGuideTable();
  // The same, or null while the server has neither.
  const GuideNode* FindGuideTable() const;

  // Starts a new map of width x height default cells with no texts,
  // effects, moving objects, guide nodes or pack names (the map writer).
  void Create(int width, int height);
  void SetTextA(std::string text) { m_map.textA = std::move(text); }
  void SetTextB(std::string text) { m_map.textB = std::move(text); }

  int GetWidth() const { return m_map.width; }
  int GetHeight() const { return m_map.height; }
  const std::string& GetTextA() const { return m_map.textA; }
  const std::string& GetTextB() const { return m_map.textB; }
  // height rows of width cells, or null when no cells are held (also after
  // ReadHeader, which sets the size only).
  TerrainCell* const* GetCellRows() const { return m_map.rows.empty() ? nullptr : m_map.rows.data(); }
  // The cell, or null outside the held cells.
  TerrainCell* GetCell(int x, int y);
  const TerrainCell* GetCell(int x, int y) const;
  CTerrainLogic& GetLogic() { return m_map.logic; }
  const CTerrainLogic& GetLogic() const { return m_map.logic; }
  std::vector<TerrainEffectRecord>& GetEffects() { return m_map.effects; }
  const std::vector<TerrainEffectRecord>& GetEffects() const { return m_map.effects; }
  std::vector<TerrainMoveObjectRecord>& GetMoveObjects() { return m_map.moveObjects; }
  const std::vector<TerrainMoveObjectRecord>& GetMoveObjects() const { return m_map.moveObjects; }
  const std::vector<std::string>& GetPackNames() const { return m_map.packNames; }

  // Why the last Read, ReadMemory or ReadHeader refused its file.
  const std::string& GetLastError() const { return m_lastError; }

private:
  struct GuideEntry {
    uint16_t index;
    GuideNode node;
  };
  struct Contents {
    int32_t width = 0;
    int32_t height = 0;
    std::string textA;
    std::string textB;
    std::unique_ptr<TerrainCell[]> cells;
    std::vector<TerrainCell*> rows;
    CTerrainLogic logic;
    std::vector<TerrainEffectRecord> effects;
    std::vector<TerrainMoveObjectRecord> moveObjects;
    std::vector<std::string> packNames;

    void MakeCells(int32_t w, int32_t h);
  };

  // Parses the container and takes the map over when it is sound.
  int TakeMap(const MapContainer& container, const std::string& name);
  bool ParseMap(const MapContainer& container, Contents& map, std::vector<GuideEntry>& guides);
  bool ParseCells(const MapContainer& container, Contents& map, bool headerOnly);
  int Refuse(const std::string& name, const std::string& reason);
  bool HoldsHeaderOnly() const;
  // The walk grid when asked, then the plain container's bytes at path.
  bool WritePlain(const std::string& path, bool withLogic, const RDBufferStream& plain);
  // The packed form of the plain container.
  static bool Pack(const RDBufferStream& plain, std::vector<uint8_t>& packed);

  // The table in use, made when the server has neither.
  GuideNode* UseGuideTable();

  ICanvas* m_pCanvas = nullptr;
  Contents m_map;
  GuideNode* m_pGuideTable = nullptr;
  std::unique_ptr<GuideNode[]> m_ownGuideTable;
  // The table the last read filled and the entries it filled there.
  const GuideNode* m_pFilledTable = nullptr;
  std::vector<uint16_t> m_filledGuides;
  std::string m_lastError;
};
