/*
 * Files the visible items into rows by their scene position, then draws them row by row and picks
 * the role under a point. CreateRoleMap has to set the rectangle before AddRole can accept an
 * item, and drawing and picking see what was added since the rows were last cleared. The row
 * count, not the vector's size, bounds every walk, because spare rows may follow.
 */
#include "GameBaseLib/RoleManagerCL.h"

#include <algorithm>

void RoleManagerCL::CreateRoleMap(int32_t originX, int32_t originY, int32_t width, int32_t height) {
  if (originX == m_nOriginX && originY == m_nOriginY && width == m_nWidth && height == m_nHeight)
    return;
  // Must run before the row count changes: with a smaller count, the rows beyond it would keep
  // their items.
  ClearRows();
  m_nOriginX = originX;
  m_nOriginY = originY;
  m_nWidth = width;
  m_nHeight = height;
  m_rowCount = height < 0 ? 0 : size_t(height) + 1;
  if (m_rows.size() < m_rowCount)
    m_rows.resize(m_rowCount);
}

bool RoleManagerCL::AddRole(ItemHandle item) {
  if (!item)
    return false;
  float px = 0, py = 0;
  item->GetPos(px, py);
  // A position of (640, 200) with origin (5, 4) gives cx = 10 - 5 = 5 and cy = 6.25 - 4 = 2.25, so
  // the item goes to row 2.
  const double cx = double(px) * 0.015625 - m_nOriginX;
  const double cy = double(py) * 0.03125 - m_nOriginY;
  // Written so that a NaN position fails every test.
  if (!(cy > 0 && cy < m_nHeight && cx > 0 && cx < m_nWidth))
    return false;
  std::vector<ItemHandle>& row = m_rows[size_t(cy)];
  // The search covers this row alone; an item that moved to another row between two calls is held
  // in both.
  if (std::find(row.begin(), row.end(), item) == row.end())
    row.push_back(std::move(item));
  return true;
}

void RoleManagerCL::ClearRows() {
  for (size_t r = 0; r < m_rowCount; ++r)
    m_rows[r].clear();
}

void RoleManagerCL::DrawRow(int32_t y) {
  // The wide subtraction cannot overflow, whatever row the caller passes.
  const int64_t r64 = int64_t(y) - m_nOriginY;
  if (r64 < 0 || r64 >= m_nHeight)
    return;
  const size_t r = size_t(r64);
  // By index, re-reading the row each time: a draw may add, clear or
  // re-rectangle, and the handle keeps the item alive through its draw.
  for (size_t i = 0; r < m_rowCount && i < m_rows[r].size(); ++i) {
    const ItemHandle item = m_rows[r][i];
    item->Draw(0, 0, 0xFFFFFFFFu);
    // The flag lasts for one draw and has to be set again for the next.
    item->SetMouseOver(0);
  }
}

RoleManagerCL::ItemHandle RoleManagerCL::GetItem(int32_t x, int32_t y) {
  // The first role of row r that passes the test, or null.
  const auto firstIn = [this](size_t r, auto test) -> TerrainRenderItemCL* {
    for (size_t i = 0; r < m_rowCount && i < m_rows[r].size(); ++i) {
      TerrainRenderItemCL* item = m_rows[r][i].get();
      if (item->IsRole() && test(item))
        return item;
    }
    return nullptr;
  };
  ItemHandle found;
  // There is no early exit: each later row with a hit replaces the earlier one, so the front row
  // wins.
  for (size_t r = 0; r < m_rowCount; ++r)
    if (TerrainRenderItemCL* item = firstIn(r, [x, y](TerrainRenderItemCL* i) { return i->IsPointIn(x, y) != 0; }))
      found = item;
  if (found)
    return found;
  // Walks from the front row to the back and again keeps the last hit, so here the back-most row
  // wins.
  for (size_t r = m_rowCount; r-- > 0;)
    if (TerrainRenderItemCL* item = firstIn(r, [x, y](TerrainRenderItemCL* i) { return i->HitTestAvatar(x, y) != 0; }))
      found = item;
  return found;
}

std::span<const RoleManagerCL::ItemHandle> RoleManagerCL::GetRow(int32_t r) const {
  if (r < 0 || size_t(r) >= m_rowCount)
    return {};
  // The span borrows the row's memory: adding to the row, clearing it or making a new rectangle
  // can invalidate it.
  return m_rows[size_t(r)];
}

RoleManagerCL* RoleManagerCL::Instance() {
  static RoleManagerCL* manager = new RoleManagerCL();
  return manager;
}
