/*
 * Keeps a target's position as whole scene pixels and works the cell out on demand, so SetPos has
 * no cell to update.
 */
#include "GameBaseLib/AttacAbleObject.h"

#include "GameBaseLib/CellGeometry.h"

void AttacAbleObject::GetPos(float& x, float& y) {
  x = static_cast<float>(m_nPixelX);
  y = static_cast<float>(m_nPixelY);
}

void AttacAbleObject::GetPixelPos(int& x, int& y) {
  x = m_nPixelX;
  y = m_nPixelY;
}

void AttacAbleObject::GetGrid(int& cellX, int& cellY) {
  cellX = CellOfPixelX(m_nPixelX);
  cellY = CellOfPixelY(m_nPixelY);
}

void AttacAbleObject::SetPos(int x, int y) {
  m_nPixelX = x;
  m_nPixelY = y;
}
