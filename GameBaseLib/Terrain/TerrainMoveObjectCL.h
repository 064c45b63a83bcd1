#pragma once
// An object that moves by itself along a looping path of the map (a boat, a
// bird): an animated sprite part that alternates between standing and moving
// phases, glides between its way-points at its speed while moving, faces one
// of eight directions (0 up, clockwise to 7 up-left) and plays the standing
// (action 0) or moving (action 1) animation. Phase lengths are base + (now
// mod range) on the logic clock; a standing base of 0 or less never stands.
//
// It keeps its map record (TerrainMoveObjectRecord) unchanged, so Write gives
// back the bytes Read took. A path of fewer than two way-points never moves;
// a path whose last stamp is 0 or with two equal consecutive stamps has no
// length to move along, and the object stays at its first way-point.
//
// Memory from the small-object pool (TerrainRenderItemCL). Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AvatarPartCL.h"
#include "GameBaseLib/Terrain/TerrainMoveObjectRecord.h"
#include "GameBaseLib/TerrainRenderItemCL.h"

class ICanvas;
class MapSectionReader;

class TerrainMoveObjectCL : public TerrainRenderItemCL {
public:
  // Drawn 512 x 512 pictures are centred on the object's point.
  static constexpr int32_t kDrawOffset = 256;

  TerrainMoveObjectCL(ICanvas* canvas, const std::string& name, uint32_t partId);
  ~TerrainMoveObjectCL() override;

  // One record of the map's moving-object section, then SetPart with its
  // part id. False (the record read so far kept) when the record does not
  // fit; the reader says why.
  bool Read(MapSectionReader& in);
  // Takes a record already read.
  void SetRecord(const TerrainMoveObjectRecord& record);
  void Write(std::vector<uint8_t>& out) const { m_record.Write(out); }
  const TerrainMoveObjectRecord& GetRecord() const { return m_record; }

  // Makes a fresh sprite part for the id (the old one released).
  void SetPart(uint32_t partId);
  AvatarPartCL* GetPart() const { return m_part.get(); }

  // Advances phase and position to the logic clock.
  void Update();
  // Updates, then draws at its own map-pixel point; offset and colour are
  // not used.
  void Draw(int offsetX, int offsetY, uint32_t colour) override;
  // Updates, then answers the point.
  void GetPos(float& x, float& y) override;
  int IsPointIn(int, int) override { return 0; }
  int HitTestAvatar(int, int) override { return 0; }

  int32_t GetState() const { return m_nState; }
  int32_t GetDirection() const { return m_nDirection; }
  int32_t GetPosition() const { return m_nPosition; }
  int32_t GetStandDuration() const { return m_nStandDuration; }
  int32_t GetMoveDuration() const { return m_nMoveDuration; }

  // The direction of a move by (dx, dy): diagonal when |dx| / |dy| lies in
  // 0.38 .. 2.632, else the dominant axis; 0 for no move.
  static int32_t DirectionOf(int32_t dx, int32_t dy);
  // At least two way-points, stamps strictly growing, the last above 0:
  // anything else gives no lap to move along (the object stays on its first
  // way-point; the terrain leaves such an object out).
  static bool IsPathValid(const std::vector<TerrainMovePoint>& points);

private:
  void DrawDurations(uint32_t now);
  // IsPathValid of the record's way-points.
  bool PathHasLength() const;

  ICanvas* m_pCanvas;
  TerrainMoveObjectRecord m_record;
  RDSmartPtr<AvatarPartCL> m_part;
  int32_t m_nMoveDuration = 0;
  int32_t m_nStandDuration = 0;
  int32_t m_nState = 0; // 0 standing, 1 moving
  int32_t m_nPosition = 0;
  int32_t m_nLastUpdate = 0;
  int32_t m_nPhaseStart = 0;
  float m_fX = 0;
  float m_fY = 0;
  int32_t m_nDirection = 0;
  bool m_bHasLength = false; // PathHasLength of the record held
};
