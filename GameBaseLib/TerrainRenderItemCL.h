#pragma once
// Base of everything drawn on the map and sorted by the scene: roles, live
// magic effects, ground effect items and objects moving on the terrain. It
// keeps only the mouse-over flag, which the scene sets on the object under
// the mouse and the row drawing clears again.
//
// Items are shared: holders keep RDSmartPtr handles and the last release
// deletes the item. Their memory comes from the small-object pool, so `new`
// yields null (and runs no constructor) when the pool has no room. The
// count is interlocked; everything else is for the game thread.
#include <cstdint>

#include "Core/Memory/MemoryNewBase.h"
#include "Core/Thread/RDSmartPointBaseCL.h"

class TerrainRenderItemCL : public RDSmartPointBaseCL, public MemoryNewBase {
public:
  TerrainRenderItemCL() = default;
  ~TerrainRenderItemCL() override = default;

  // Draws at the item's own place moved by the offset. Colour 0xFFFFFFFF
  // keeps the item's own colour; any other value replaces it for this draw.
  virtual void Draw(int offsetX, int offsetY, uint32_t colour) = 0;
  // Position in scene pixels.
  virtual void GetPos(float& x, float& y) = 0;
  // 1 when the scene point lies on a visible pixel of the item's picture.
  virtual int IsPointIn(int x, int y) = 0;
  // 1 when the scene point lies inside the item's picture rectangle.
  virtual int HitTestAvatar(int x, int y) = 0;
  virtual void SetMouseOver(int flag) { m_nMouseOver = flag; }
  virtual void DoNothing() {}
  // 1 for roles.
  virtual int IsRole() { return 0; }

  int GetMouseOver() const { return m_nMouseOver; }

protected:
  int32_t m_nMouseOver = 0;
};
