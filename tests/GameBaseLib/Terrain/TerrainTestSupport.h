#pragma once
// What the terrain suites share: a terrain read from a map description (the
// tools' writer builds the map file bytes, TerrainCL reads them as the
// client reads a file), a recording canvas that also logs DrawImageEx, and a
// terrain whose pool blocks can be made to run out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Pack/RDBufferStream.h"
#include "GameBaseLib/AvatarTestSupport.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "tools/MapDescription.h"

// The map file bytes (plain container) of a description.
inline std::vector<uint8_t> MapFileBytes(std::string_view description) {
  TerrainDataServer map;
  // One guide table (8 MB) for every map the suite writes, emptied per map:
  // a fresh one per map made the maze tests crawl under the sanitizers.
  static std::vector<GuideNode> table(kGuideTableSize);
  std::memset(static_cast<void*>(table.data()), 0, table.size() * sizeof(GuideNode));
  map.SetGuideTable(table.data());
  GameTools::BuildMap(description, map);
  RDBufferStream plain(0, nullptr);
  EXPECT_TRUE(map.WriteSections(plain));
  return std::vector<uint8_t>(plain.GetWriteBuffer().get(), plain.GetWriteBuffer().get() + plain.GetUsed());
}

// Reads the described map into the terrain; false when it was refused.
inline bool LoadTerrain(TerrainCL& terrain, std::string_view description, const std::string& name = "test.map") {
  const std::vector<uint8_t> bytes = MapFileBytes(description);
  return terrain.ReadMemory(bytes.data(), bytes.size(), name) == 1;
}

// A recording canvas whose DrawImageEx succeeds for the available ids.
class TerrainRecordingCanvas : public RecordingCanvas {
public:
  struct ImageDraw {
    int32_t x, y;
    uint32_t id, colour;
    int32_t frame;
  };
  std::vector<ImageDraw> imageDraws;
  bool DrawImageEx(int32_t x, int32_t y, uint32_t id, uint32_t colour, int32_t frame) override {
    imageDraws.push_back({x, y, id, colour, frame});
    return available.count(id) != 0;
  }
};

// A terrain that refuses the pool blocks whose numbers (0 = the first asked
// for) are listed.
class PoolStarvedTerrain : public TerrainCL {
public:
  using TerrainCL::TerrainCL;
  std::vector<int> refuse;
  int asked = 0;

protected:
  void* TakePoolBlock(size_t size) override {
    const int n = asked++;
    for (int r : refuse)
      if (r == n)
        return nullptr;
    return TerrainCL::TakePoolBlock(size);
  }
};
