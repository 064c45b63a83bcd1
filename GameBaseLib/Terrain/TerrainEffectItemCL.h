#pragma once
// An image standing on the ground of a map: made from a ground effect record
// whose flags have bit 1 set. It keeps the record's point, image id and
// flags, the texture (fetched once from the canvas when made) and the spot
// it is drawn at: the image stands on the point (x - width / 2, y - height).
// Bit 0 of the flags draws it additively. An item whose image the canvas
// does not have keeps image id 0 and draws nothing.
//
// Memory from the small-object pool (TerrainRenderItemCL). Game thread only.
#include <cstdint>

#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/Terrain/TerrainMapRecords.h"
#include "GameBaseLib/TerrainRenderItemCL.h"

class ICanvas;
class ITexture;

class TerrainEffectItemCL : public TerrainRenderItemCL {
public:
  explicit TerrainEffectItemCL(ICanvas* canvas);
  ~TerrainEffectItemCL() override;

  // Takes the record's point, image and flags and fetches the texture.
  void Init(const TerrainEffectRecord& record);

  // Draws at the item's own map-pixel spot; offset and colour are not used.
  void Draw(int offsetX, int offsetY, uint32_t colour) override;
  // The record's point.
  void GetPos(float& x, float& y) override;
  int IsPointIn(int, int) override { return 0; }
  int HitTestAvatar(int, int) override { return 0; }
  void SetMouseOver(int) override {}

  uint32_t GetImageId() const { return m_dwImageId; }
  float GetDrawX() const { return m_fDrawX; }
  float GetDrawY() const { return m_fDrawY; }
  int32_t GetPhase() const { return m_nPhase; }

private:
  ICanvas* m_pCanvas;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  uint32_t m_dwImageId = 0;
  uint32_t m_dwFlags = 0;
  float m_fPosX = 0, m_fPosY = 0;
  float m_fDrawX = 0, m_fDrawY = 0;
  RDSmartPtr<ITexture> m_texture;
  int32_t m_nPhase; // animation phase, drawn when made
};
