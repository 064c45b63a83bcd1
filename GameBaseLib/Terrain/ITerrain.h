#pragma once
// What path search, the local player, magic effects, the big map window and
// the pack downloader ask of the loaded map, in cell coordinates. Outside
// the map (x < 0, x >= width, y < 0, y >= height) a cell is blocked for
// walking and flight and has no flags or images. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

class ITerrain {
public:
  virtual ~ITerrain() = default;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // Sets or clears the static block (flags bit 0); nothing outside.
  virtual void SetBlock(int x, int y, int on) = 0;
  // The walk test: 1 when a role cannot step onto the cell.
  virtual int IsBlock(int x, int y) = 0;
  virtual int IsDynamicBlock(int x, int y) = 0;
  virtual int IsStaticBlock(int x, int y) = 0;
  // 1 when a role stands on the cell (and outside the logic grid).
  virtual int IsOccupied(int x, int y) = 0;
  virtual int IsPassMark(int x, int y) = 0;
  virtual int IsFlyBlock(int x, int y) = 0;
  virtual int GetCellFlag11(int x, int y) = 0;
  virtual int GetCellFlag10(int x, int y) = 0;
  virtual int GetCellFlag12(int x, int y) = 0;
  virtual int GetCellFlag13(int x, int y) = 0;
  virtual uint32_t GetLayer1Image(int x, int y) = 0;
  virtual int32_t GetCellValue6(int x, int y) = 0;
  virtual uint32_t GetLayer3Image(int x, int y) = 0;
  virtual std::string GetMapPath() = 0;
  virtual int GetCellFlag14(int x, int y) = 0;
  virtual uint32_t GetLayer2Image(int x, int y) = 0;
  // One more / one fewer role on the cell; the cell stays occupied until
  // the last one leaves.
  virtual void TakeGrid(int x, int y) = 0;
  virtual void ClearTakeGrid(int x, int y) = 0;
  virtual void SetDynamicBlock(int x, int y, int on) = 0;
  // The numbers of the resource packs the map's images live in.
  virtual void GetNeedPacks(std::vector<int32_t>& packs) = 0;
};
