#pragma once
// Sorts the drawable items of the visible part of the map (roles and magic
// effects) into rows of cells, so that the scene can draw them back to
// front, row by row between the terrain objects of each row, and pick the
// role under the mouse with the front rows winning.
//
// Per frame the scene calls CreateRoleMap with the visible cell rectangle,
// AddRole for every visible role and effect, GetItem at the mouse, DrawRow
// after the terrain objects of each visible row and ClearRows at the end.
// Items are held by handle until ClearRows (or a new rectangle). Rows keep
// their memory from frame to frame, so a steady frame allocates nothing.
//
// Game thread only. An item's Draw may call back into the manager: rows are
// walked by index and each item is held while it draws.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/TerrainRenderItemCL.h"

class RoleManagerCL {
public:
  using ItemHandle = RDSmartPtr<TerrainRenderItemCL>;

  // The one manager whose rows the scene draws, made empty on first use and
  // kept for the process.
  static RoleManagerCL* Instance();

  // The visible rectangle in cells: left column, top row, columns, rows.
  // The same four values as before keep the rows and what they hold. Others
  // drop every item and make height + 1 empty rows (row r for cell row
  // originY + r); a negative height makes none, and nothing is added then.
  void CreateRoleMap(int32_t originX, int32_t originY, int32_t width, int32_t height);
  // Files the item at the end of the row of its position (GetPos, scene
  // pixels): with cx = x / 64 - originX and cy = y / 32 - originY it must
  // lie strictly inside, 0 < cx < width and 0 < cy < height, else it is
  // refused (false); it goes to row trunc(cy). An item the row already
  // holds is kept once (true). A null handle is refused.
  bool AddRole(ItemHandle item);
  // Empties every row; the rows and the rectangle stay.
  void ClearRows();
  // Draws the items of cell row `y` in the order they were added (offset
  // 0, 0, colour 0xFFFFFFFF), clearing each one's mouse-over flag after its
  // draw. Nothing for a row outside the rectangle.
  void DrawRow(int32_t y);
  // The role at the scene point: the front-most row's first role with a
  // visible pixel there (IsPointIn); when no role has one, the back-most
  // row's first role whose picture rectangle holds it (HitTestAvatar).
  // Items that are not roles (IsRole 0) are never picked. Empty when none.
  ItemHandle GetItem(int32_t x, int32_t y);

  int32_t GetOriginX() const { return m_nOriginX; }
  int32_t GetOriginY() const { return m_nOriginY; }
  int32_t GetWidth() const { return m_nWidth; }
  int32_t GetHeight() const { return m_nHeight; }
  // Rows made by the last CreateRoleMap (height + 1, or 0).
  int32_t GetRowCount() const { return int32_t(m_rowCount); }
  // The items of row r in insertion order; empty for a row not made.
  std::span<const ItemHandle> GetRow(int32_t r) const;

private:
  int32_t m_nOriginX = 0;
  int32_t m_nOriginY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  // The first m_rowCount entries are the rows; the rest are spare rows kept
  // from a taller rectangle for their memory, always empty.
  std::vector<std::vector<ItemHandle>> m_rows;
  size_t m_rowCount = 0;
};
