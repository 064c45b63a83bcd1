/*
 * Stores the marks as one vector, row after row, so cell (x, y) lies at y * width + x. Without a
 * grid both sizes are 0, so GetRow gives null for any row.
 */
#include "GameBaseLib/Terrain/CTerrainLogic.h"

#include <cstddef>

void CTerrainLogic::Create(int width, int height) {
  if (width <= 0 || height <= 0) {
    Destroy();
    return;
  }
  m_values.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  m_nWidth = width;
  m_nHeight = height;
}

void CTerrainLogic::Destroy() {
  m_values = {};
  m_nWidth = 0;
  m_nHeight = 0;
}

uint32_t* CTerrainLogic::GetRow(int y) {
  return y >= 0 && y < m_nHeight ? m_values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth)
                                 : nullptr;
}

const uint32_t* CTerrainLogic::GetRow(int y) const { return const_cast<CTerrainLogic*>(this)->GetRow(y); }
