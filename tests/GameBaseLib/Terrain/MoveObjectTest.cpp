// Objects moving by themselves on the map: gliding along way-points on the
// logic clock, directions, standing and moving phases, frames and where
// they are drawn, and their records read and written back byte for byte.
#include "GameBaseLib/Terrain/TerrainMoveObjectCL.h"

#include <gtest/gtest.h>

#include "Core/Pack/RDStreamCL.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Terrain/MapSectionReader.h"
#include "TerrainTestSupport.h"

namespace {

class MoveObjectTest : public AvatarWorld {
protected:
  RDSmartPtr<TerrainMoveObjectCL> Make(const TerrainMoveObjectRecord& record) {
    RDSmartPtr<TerrainMoveObjectCL> object(new TerrainMoveObjectCL(&canvas, record.name, record.partId));
    object->SetRecord(record);
    return object;
  }
  static TerrainMoveObjectRecord Glider(std::vector<TerrainMovePoint> points, int32_t speed) {
    TerrainMoveObjectRecord r;
    r.name = "boat";
    r.partId = 0;
    r.wayPoints = std::move(points);
    r.speed = speed;
    return r;
  }
  static float XAt(TerrainMoveObjectCL& object, uint32_t clock) {
    SetLogicClock(clock);
    float x = 0, y = 0;
    object.GetPos(x, y);
    return x;
  }
};

} // namespace

TEST_F(MoveObjectTest, GlidesAlongItsWayPointsAndLoops) {
  auto object = Make(Glider({{0, 0, 0}, {100, 0, 1000}}, 500));
  EXPECT_EQ(XAt(*object, 50000), 0.0f);
  EXPECT_EQ(XAt(*object, 51000), 50.0f);
  EXPECT_EQ(object->GetDirection(), 2);
  EXPECT_EQ(object->GetState(), 1);     // a standing base of 0 never stands
  EXPECT_EQ(XAt(*object, 52000), 0.0f); // a lap is 1000
  EXPECT_EQ(XAt(*object, 52500), 25.0f);
  float x = 0, y = 0;
  object->GetPos(x, y); // the same moment: no further
  EXPECT_EQ(x, 25.0f);
  EXPECT_EQ(y, 0.0f);
}

TEST_F(MoveObjectTest, DirectionOfAMove) {
  struct Case {
    int32_t dx, dy, direction;
  };
  const Case cases[] = {{10, -10, 1}, {10, -30, 0}, {26, 10, 3}, {27, 10, 2}, {-10, 10, 5}, {-10, -10, 7},
                        {0, 0, 0},    {0, 5, 4},    {-5, 0, 6},  {0, -5, 0},  {-30, 10, 6}, {-10, 30, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(TerrainMoveObjectCL::DirectionOf(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
    // The same through an object moving along that segment.
    auto object = Make(Glider({{0, 0, 0}, {c.dx, c.dy, 1000}}, 100));
    XAt(*object, 10000);
    XAt(*object, 11000);
    EXPECT_EQ(object->GetDirection(), c.direction) << c.dx << "," << c.dy;
  }
}

TEST_F(MoveObjectTest, StandingAndMovingPhasesAlternate) {
  TerrainMoveObjectRecord r = Glider({{0, 0, 0}, {1000, 0, 100000}}, 100);
  r.standBase = 2000;
  r.moveBase = 3000;
  auto object = Make(r);
  std::vector<uint32_t> switches;
  int32_t state = -1;
  float standingX = -1;
  for (uint32_t t = 10000; t <= 21000; t += 100) {
    const float x = XAt(*object, t);
    if (object->GetState() != state) {
      switches.push_back(t);
      state = object->GetState();
      standingX = x;
    } else if (state == 0) {
      EXPECT_EQ(x, standingX) << "moved while standing at " << t;
    }
  }
  // Moving from the start (its phase began at 0), 3 s, then 2 s standing
  // (a phase ends once strictly longer than its duration).
  EXPECT_EQ(switches, (std::vector<uint32_t>{10000, 13100, 15200, 18300, 20400}));

  // Durations are base + now mod range.
  r.standRandom = 500;
  r.moveRandom = 700;
  auto random = Make(r);
  XAt(*random, 10123);
  EXPECT_EQ(random->GetStandDuration(), 2000 + 10123 % 500);
  EXPECT_EQ(random->GetMoveDuration(), 3000 + 10123 % 700);

  // Bases from the file near the top of the range are held there.
  r.standBase = INT32_MAX;
  r.moveBase = INT32_MAX - 1;
  auto high = Make(r);
  XAt(*high, 10123);
  EXPECT_EQ(high->GetStandDuration(), INT32_MAX);
  EXPECT_EQ(high->GetMoveDuration(), INT32_MAX);
}

TEST_F(MoveObjectTest, PathsWithoutLengthStayAtTheirFirstWayPoint) {
  struct Case {
    const char* what;
    std::vector<TerrainMovePoint> points;
    float x, y;
    int32_t speed = 500;
  };
  const Case cases[] = {
      {"last stamp 0", {{5, 6, 0}, {100, 0, 0}}, 5, 6},
      {"equal stamps", {{5, 6, 0}, {50, 0, 0}, {100, 0, 1000}}, 5, 6},
      {"equal stamps later", {{5, 6, 0}, {50, 0, 500}, {60, 0, 500}, {100, 0, 1000}}, 5, 6},
      {"one way-point", {{5, 6, 0}}, 0, 0},
      {"none", {}, 0, 0},
      // The lap would divide the smallest integer by -1.
      {"last stamp -1", {{5, 6, 0}, {100, 0, -1}}, 5, 6, INT32_MAX},
      {"stamps going back", {{5, 6, 0}, {50, 0, 800}, {60, 0, 400}, {100, 0, 1000}}, 5, 6},
  };
  for (const Case& c : cases) {
    auto object = Make(Glider(c.points, c.speed));
    for (uint32_t t : {1000u, 1700u, 2900u}) {
      float x = -1, y = -1;
      SetLogicClock(t);
      object->GetPos(x, y);
      EXPECT_EQ(x, c.x) << c.what;
      EXPECT_EQ(y, c.y) << c.what;
    }
  }
}

TEST_F(MoveObjectTest, AnyClockAndSpeedKeepTheObjectOnItsPath) {
  for (const int32_t speed : {INT32_MAX, INT32_MIN, -500, 1}) {
    auto object = Make(Glider({{0, 0, 0}, {100, 0, 1000}, {100, 50, 2000}}, speed));
    for (uint32_t t : {1000u, 1001u, 3000u, 0x7FFFFFFFu, 0x80000005u, 0xFFFFFFF0u, 20u}) {
      SCOPED_TRACE(testing::Message() << "speed " << speed << " clock " << t);
      SetLogicClock(t);
      float x = -1, y = -1;
      object->GetPos(x, y);
      EXPECT_GE(x, 0.0f);
      EXPECT_LE(x, 100.0f);
      EXPECT_GE(y, 0.0f);
      EXPECT_LE(y, 50.0f);
    }
  }
}

TEST_F(MoveObjectTest, FramesFollowTheClockAndDrawCentred) {
  const uint32_t part = FreshPartId();
  Promise(part, {{0, 4}, {1, 6}});
  canvas.AddRange(part, 0, 4);
  canvas.AddRange(part, 1, 6);
  TerrainMoveObjectRecord r = Glider({{300, 400, 0}, {300, 800, 1000}}, 100);
  r.partId = part;
  r.SetFrameMs(0, 100);
  r.SetFrameMs(1, 50);
  auto object = Make(r);
  ASSERT_NE(object->GetPart(), nullptr);
  EXPECT_EQ(object->GetPart()->FrameCount(1), 6);

  struct Case {
    uint32_t clock;
    int frame;
  };
  for (const Case& c : {Case{40000, 40000 / 50 % 6}, Case{41010, 41010 / 50 % 6}, Case{41333, 41333 / 50 % 6}}) {
    SetLogicClock(c.clock);
    canvas.calls.clear();
    object->Draw(77, 88, 0x11223344u);
    const auto draws = canvas.Of(RecordingCanvas::Kind::Draw);
    ASSERT_EQ(draws.size(), 1u);
    float x = 0, y = 0;
    object->GetPos(x, y);
    EXPECT_EQ(draws[0].id, part * 100000u + 1000u + 4u * 100u + uint32_t(c.frame)) << c.clock;
    EXPECT_EQ(draws[0].x, int(x) - 256);
    EXPECT_EQ(draws[0].y, int(y) - 256);
    EXPECT_EQ(draws[0].value, 0xFFFFFFFFu);
  }
  // Standing: action 0 at its own frame time.
  TerrainMoveObjectRecord s = r;
  s.standBase = 100000;
  auto standing = Make(s);
  SetLogicClock(1000); // the first phase has not run out yet
  canvas.calls.clear();
  standing->Draw(0, 0, 0);
  const auto draws = canvas.Of(RecordingCanvas::Kind::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(standing->GetState(), 0);
  EXPECT_EQ(draws[0].id, part * 100000u + 0u + 0u * 100u + uint32_t(1000 / 100 % 4));

  // Without pictures of its part nothing is drawn, and nothing breaks.
  TerrainMoveObjectRecord none = r;
  none.partId = FreshPartId();
  auto bare = Make(none);
  canvas.calls.clear();
  bare->Draw(0, 0, 0);
  EXPECT_TRUE(canvas.Of(RecordingCanvas::Kind::Draw).empty());
}

TEST_F(MoveObjectTest, RecordsRoundTripByteForByte) {
  TerrainMoveObjectRecord r;
  r.name = "\xB4\xAC"; // GB2312 text
  r.partId = 4001;
  for (size_t i = 0; i < r.frameBlock.size(); ++i)
    r.frameBlock[i] = uint8_t(i * 7 + 1);
  r.wayPoints = {{1, 2, 0}, {-3, 4, 500}, {5, -6, 1200}};
  r.speed = 250;
  r.moveBase = 3000;
  r.moveRandom = 17;
  r.standBase = 2000;
  r.standRandom = 500;
  r.texts = {"a", "", "carried"};
  r.valueA = 0xDEADBEEF;
  r.valueB = 9;
  std::vector<uint8_t> bytes;
  r.Write(bytes);

  const uint32_t part = FreshPartId();
  Promise(part, {{0, 1}});
  canvas.AddRange(part, 0, 1);
  TerrainMoveObjectCL object(&canvas, "", part);
  RDStreamCL stream(bytes.data(), uint32_t(bytes.size()));
  MapSectionReader in(stream);
  ASSERT_TRUE(object.Read(in)) << in.Error();
  EXPECT_EQ(object.GetRecord(), r);
  EXPECT_EQ(object.GetPart()->GetId(), 4001);
  std::vector<uint8_t> again;
  object.Write(again);
  EXPECT_EQ(again, bytes);

  // A record cut short is refused; the reader says where.
  RDStreamCL cut(bytes.data(), uint32_t(bytes.size() - 3));
  MapSectionReader shortIn(cut);
  TerrainMoveObjectCL other(&canvas, "", 0);
  EXPECT_FALSE(other.Read(shortIn));
  EXPECT_FALSE(shortIn.Error().empty());

  // SetPart makes a fresh part for the new id.
  AvatarPartCL* before = object.GetPart();
  object.SetPart(uint32_t(part));
  EXPECT_EQ(object.GetRecord().partId, part);
  EXPECT_NE(object.GetPart(), nullptr);
  EXPECT_EQ(object.GetPart()->GetId(), int32_t(part));
  (void)before;
}
