#pragma once
// The logic grid of a map: one u32 of run-time marks per cell (roles standing
// on it, dynamic blocks), made zeroed with the cell grid and freed with it.
// The map reader only creates it; the terrain reads and changes the marks.
// Game thread only.
#include <cstdint>
#include <vector>

class CTerrainLogic {
public:
  // width x height zeroed values (nothing for a size of 0 or less).
  void Create(int width, int height);
  void Destroy();

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
  // The values of row y, or null outside the grid.
  uint32_t* GetRow(int y);
  const uint32_t* GetRow(int y) const;

private:
  std::vector<uint32_t> m_values;
  int m_nWidth = 0;
  int m_nHeight = 0;
};
