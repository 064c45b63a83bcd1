// The terrain over arbitrary map bytes, and the path searches over what it
// read: the first 12 bytes pick the walk (from, to, budget, guide), the rest
// is the map file (TerrainCL::ReadMemory). Guide nodes and their cells and
// costs come from the file, so they may point anywhere. Every track point
// must be a cell of the map that can be entered, and a guided walk that
// answers 1 steps from each cell to a neighbour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Terrain/SearchGuidePath.h"
#include "GameBaseLib/Terrain/SearchMapPath.h"
#include "GameBaseLib/Terrain/TerrainCL.h"

namespace {

int16_t Word(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

void CheckTrack(TerrainCL& terrain, const Track& track, bool continuous) {
  for (size_t i = 0; i < track.size(); ++i) {
    const int x = int(track[i].x), y = int(track[i].y);
    if (!terrain.GetCell(x, y) || terrain.IsBlock(x, y))
      std::abort();
    if (continuous && i > 0 && (std::abs(x - int(track[i - 1].x)) > 1 || std::abs(y - int(track[i - 1].y)) > 1))
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RDLogCL* log = RDLogCL::Instance(); // opened once, beside the program
  (void)log;
  static TerrainCL terrain(nullptr);
  if (size < 12)
    return 0;
  const int fx = Word(data), fy = Word(data + 2), tx = Word(data + 4), ty = Word(data + 6);
  const int budget = uint16_t(Word(data + 8));
  const uint8_t mode = data[10];
  if (!terrain.ReadMemory(data + 12, size - 12, "fuzz.map", 16u << 20))
    return 0;

  terrain.TakeGrid(fx, fy);
  terrain.SetDynamicBlock(tx, ty, mode & 1);
  SearchMapPath::Instance()->SetBudget(budget % 4000);
  Track track;
  const int guided = mode & 2;
  const int answer = terrain.GetAStarTrack(fx, fy, tx, ty, track, guided);
  CheckTrack(terrain, track, guided && answer == 1);
  track.clear();
  SearchMapPath::Instance()->SetBudget(200);
  CheckTrack(terrain, track, terrain.GetAStarTrack(tx, ty, fx, fy, track, 1) == 1);

  std::vector<GuideCell> route;
  int32_t cost = 0;
  SearchGuidePath::Instance()->GetGuideTrack(&terrain, fx / 11, fy / 11, tx / 11, ty / 11, route, cost);

  std::vector<int32_t> packs;
  terrain.GetNeedPacks(packs);
  SetLogicClock(uint32_t(budget) * 37u + 1000u);
  for (const auto& object : terrain.GetMoveObjects()) {
    float x = 0, y = 0;
    object->GetPos(x, y);
  }
  terrain.ResetTakeGrid();
  return 0;
}
