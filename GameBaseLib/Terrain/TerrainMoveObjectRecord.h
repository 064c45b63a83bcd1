#pragma once
// What a map file holds of one object that moves by itself along a looping
// path (one element of section 2): its name and sprite part, the frame block,
// the way-points and the timing of its standing and moving phases, and texts
// and values the client carries unchanged. The terrain turns records into
// live objects; the map writer writes them back byte for byte.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GameBaseLib/Terrain/MapSectionReader.h"

struct TerrainMovePoint {
  int32_t x = 0; // map pixels
  int32_t y = 0;
  int32_t stamp = 0; // path time; grows along the path, the last is one lap
};

struct TerrainMoveObjectRecord {
  // Texts of a record are shorter than this.
  static constexpr uint32_t kTextLimit = 1024;
  // The bytes of a record with an empty name, no way-points and no texts.
  static constexpr uint32_t kMinSize = 4 + 4 + 120 + 4 + 5 * 4 + 4 + 4 + 4;

  std::string name;
  uint32_t partId = 0;
  // Its first two i32 are the frame durations in ms of standing (action 0)
  // and moving (action 1); the rest is carried.
  std::array<uint8_t, 120> frameBlock{};
  std::vector<TerrainMovePoint> wayPoints;
  int32_t speed = 0; // path time units per second
  int32_t moveBase = 0;
  int32_t moveRandom = 0;
  int32_t standBase = 0;
  int32_t standRandom = 0;
  std::vector<std::string> texts;
  uint32_t valueA = 0;
  uint32_t valueB = 0;

  int32_t GetFrameMs(int action) const;
  void SetFrameMs(int action, int32_t ms);

  // One record in file order. False when a field does not fit in the
  // section, a count runs past it or a text reaches its limit (the reader
  // then tells which).
  bool Read(MapSectionReader& in);
  void Write(std::vector<uint8_t>& out) const;

  bool operator==(const TerrainMoveObjectRecord&) const = default;
};

inline bool operator==(const TerrainMovePoint& a, const TerrainMovePoint& b) {
  return a.x == b.x && a.y == b.y && a.stamp == b.stamp;
}
