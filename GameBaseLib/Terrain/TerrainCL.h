#pragma once
// The terrain of the loaded map: the cell grid with its flags and image
// layers, the walk test the path searches and movement rely on, the logic
// grid on which roles mark the cells they stand on (counted, so a cell stays
// occupied until its last role leaves) and dynamic blocks, the ground effect
// images, the objects moving by themselves, the guide table and the packs
// the map needs. The scene makes one per map load and owns it.
//
// Cell coordinates throughout (a cell is 64 x 32 pixels). Outside the map,
// and everywhere while no cells are held (before a read, after a refused
// one, after ReadHeader), a cell is blocked for walking and flight and has
// no flags or images. Effect items and moving objects come from the
// small-object pool; one whose block cannot be had is left out with a log
// line. The guide table (65536 nodes, 8 MB) is made with the terrain.
//
// Game thread only. Read, GetAStarTrack, MakeTerrainEffectLst and DrawEffect
// log the catch-all line on an unexpected failure and throw on.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/Terrain/ITerrain.h"
#include "GameBaseLib/Terrain/SearchGuidePath.h"
#include "GameBaseLib/Terrain/SearchNode.h"
#include "GameBaseLib/Terrain/TerrainDataServer.h"
#include "GameBaseLib/Terrain/TerrainEffectItemCL.h"
#include "GameBaseLib/Terrain/TerrainMoveObjectCL.h"

class ICanvas;

class TerrainCL : public ITerrain {
public:
  // Logic grid bits.
  static constexpr uint32_t kLogicOccupied = 0x1;
  static constexpr uint32_t kLogicFlyBlock = 0x2;
  static constexpr uint32_t kLogicDynamicBlock = 0x100000;
  // Cell flag bits.
  static constexpr uint32_t kFlagBlock = 0x1;
  static constexpr uint32_t kFlagFlyBlock = 0x2;
  static constexpr uint32_t kFlagPassMark = 0x8;
  // A guide block is kGuideBlock x kGuideBlock cells.
  static constexpr int32_t kGuideBlock = 11;

  explicit TerrainCL(ICanvas* canvas);
  ~TerrainCL() override;
  TerrainCL(const TerrainCL&) = delete;
  TerrainCL& operator=(const TerrainCL&) = delete;

  int GetWidth() override { return m_nWidth; }
  int GetHeight() override { return m_nHeight; }
  void SetBlock(int x, int y, int on) override;
  // Inline and final: the path search calls it for every neighbour. One
  // byte per cell keeps the answer (see m_walk).
  int IsBlock(int x, int y) final {
    return (x >= 0 && y >= 0 && x < m_nCellsW && y < m_nCellsH) ? m_walk[size_t(y) * size_t(m_nCellsW) + size_t(x)] : 1;
  }
  int IsDynamicBlock(int x, int y) override;
  int IsStaticBlock(int x, int y) override;
  int IsOccupied(int x, int y) override;
  int IsPassMark(int x, int y) override;
  int IsFlyBlock(int x, int y) override;
  int GetCellFlag11(int x, int y) override { return FlagBit(x, y, 11); }
  int GetCellFlag10(int x, int y) override { return FlagBit(x, y, 10); }
  int GetCellFlag12(int x, int y) override { return FlagBit(x, y, 12); }
  int GetCellFlag13(int x, int y) override { return FlagBit(x, y, 13); }
  uint32_t GetLayer1Image(int x, int y) override;
  int32_t GetCellValue6(int x, int y) override;
  uint32_t GetLayer3Image(int x, int y) override;
  std::string GetMapPath() override { return m_strPath; }
  int GetCellFlag14(int x, int y) override { return FlagBit(x, y, 14); }
  uint32_t GetLayer2Image(int x, int y) override;
  void TakeGrid(int x, int y) override;
  void ClearTakeGrid(int x, int y) override;
  void SetDynamicBlock(int x, int y, int on) override;
  // The pack names that are numbers other than 0, in order.
  void GetNeedPacks(std::vector<int32_t>& packs) override;

  // Reads the map file and takes it over: 1, or 0 when it cannot be read or
  // is refused (the terrain keeps what it held).
  int Read(const std::string& path);
  // The same from map file bytes in memory (name stands for the file).
  int ReadMemory(const uint8_t* data, size_t size, const std::string& name,
                 uint32_t maxUnpacked = TerrainDataServer::kMaxUnpacked);
  // Width, height, texts and path of a map file only (the cells held are
  // dropped). 1 when the header was read.
  int ReadHeader(const std::string& path);
  const TerrainCell* GetCell(int x, int y) const;
  // The guide node of a guide block, or the empty node (row, column and
  // cell -1, no links) outside the guide grid or at coordinates of 256 and
  // more, which the table cannot hold apart.
  const GuideNode& GetGuideNode(int column, int row) const;
  // A walking track from one cell to another (see the .cpp); 1 when it ends
  // within one cell of the destination or a guide route was joined up (the
  // guide pairs are tried cheapest first until one's legs all join).
  int GetAStarTrack(int fromX, int fromY, int toX, int toY, Track& track, int useGuide);
  // Draws the ground effect records near the view centred on (cx, cy)
  // (pixels); a record whose image fails is never tried again.
  void DrawEffect(int cy, int cx, ICanvas* canvas, int viewWidth, int viewHeight);
  // Forgets every role on the map and zeroes the logic grid.
  void ResetTakeGrid();

  // The size of the cell grid held (0 x 0 without cells, e.g. after
  // ReadHeader, whatever the header said).
  int GetCellsWidth() const { return m_nCellsW; }
  int GetCellsHeight() const { return m_nCellsH; }
  // The walk test of every cell, row by row (1: cannot be entered), when
  // the cells held are width x height; else null.
  const uint8_t* GetWalkBytes(int width, int height) const {
    return width == m_nCellsW && height == m_nCellsH && !m_walk.empty() ? m_walk.data() : nullptr;
  }

  const std::string& GetTextA() const { return m_strTextA; }
  const std::string& GetTextB() const { return m_strTextB; }
  const std::vector<TerrainEffectRecord>& GetEffectRecords() const { return m_effects; }
  const std::vector<RDSmartPtr<TerrainEffectItemCL>>& GetEffectItems() const { return m_effectItems; }
  const std::vector<RDSmartPtr<TerrainMoveObjectCL>>& GetMoveObjects() const { return m_moveObjects; }
  // The map as read, for reading only: cells change through the terrain,
  // which keeps IsBlock's walk bytes up to date.
  const TerrainDataServer& GetDataServer() const { return *m_server; }

protected:
  // A block of the shared small-object pool for an effect item or moving
  // object; null when the pool has no room.
  virtual void* TakePoolBlock(size_t size);

private:
  int TakeOver(int result);
  void MakeTerrainEffectLst();
  void MakeMoveObjects();
  const TerrainCell* Cell(int x, int y) const {
    return (x >= 0 && y >= 0 && x < m_nCellsW && y < m_nCellsH) ? &m_ppRows[y][x] : nullptr;
  }
  TerrainCell* Cell(int x, int y) {
    return (x >= 0 && y >= 0 && x < m_nCellsW && y < m_nCellsH) ? &m_ppRows[y][x] : nullptr;
  }
  uint32_t* Logic(int x, int y) {
    return (x >= 0 && y >= 0 && x < m_nLogicW && y < m_nLogicH) ? &m_pLogic[size_t(y) * size_t(m_nLogicW) + size_t(x)]
                                                                : nullptr;
  }
  int FlagBit(int x, int y, int bit) const {
    const TerrainCell* c = Cell(x, y);
    return c ? int((c->flags >> bit) & 1u) : 0;
  }
  // Takes the cell rows and logic grid the server holds now.
  void TakeGrids();
  // The walk test of one cell from its flags and logic bits.
  int WalkTest(int x, int y);
  void UpdateWalk(int x, int y) {
    if (x >= 0 && y >= 0 && x < m_nCellsW && y < m_nCellsH)
      m_walk[size_t(y) * size_t(m_nCellsW) + size_t(x)] = uint8_t(WalkTest(x, y));
  }
  void RebuildWalk();
  // The role count of a cell (or of coordinates outside the cells).
  int32_t& TakeCount(int x, int y);
  // Guide search S -> D and the track assembly of GetAStarTrack.
  int GuideTrack(int fromX, int fromY, int toX, int toY, Track& track);

  ICanvas* m_pCanvas;
  std::string m_strTextA;
  std::string m_strTextB;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  std::vector<TerrainEffectRecord> m_effects;
  std::vector<RDSmartPtr<TerrainEffectItemCL>> m_effectItems;
  std::string m_strPath;
  std::vector<RDSmartPtr<TerrainMoveObjectCL>> m_moveObjects;
  // The server's cell rows and logic grid, read in place.
  TerrainCell* const* m_ppRows = nullptr;
  int32_t m_nCellsW = 0, m_nCellsH = 0;
  uint32_t* m_pLogic = nullptr;
  int32_t m_nLogicW = 0, m_nLogicH = 0;
  // The walk test's answer for every cell, kept up to date by every
  // operation that changes flags bit 0 or the logic grid (the cells and the
  // logic grid are changed through the terrain only): the searches read one
  // byte per neighbour instead of a 44-byte cell and a logic word.
  std::vector<uint8_t> m_walk;
  std::unique_ptr<GuideNode[]> m_guideTable;
  // Roles per cell, a flat count per cell (no allocation as roles walk);
  // coordinates outside the cells by key x + y * 65536.
  std::vector<int32_t> m_cellTakes;
  std::map<int64_t, int32_t> m_outsideTakes;
  std::unique_ptr<TerrainDataServer> m_server;
  // Scratch of GetAStarTrack, kept so a walk allocates nothing once grown.
  Track m_scratch;
  std::vector<GuideCell> m_route;
};
