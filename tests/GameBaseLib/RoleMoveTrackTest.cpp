#include "GameBaseLib/RoleMoveTrack.h"

#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "GameBaseLib/CellGeometry.h"
#include "Platform/Os/Tick.h"

namespace {

uint32_t g_tick = 0;
uint32_t FakeTick() { return g_tick; }

// The system tick and the logic clock under the test's hand; Frame() starts
// a new logic frame at the given time, as the game loop does.
class TrackClock : public testing::Test {
protected:
  void SetUp() override {
    Os::SetTickSource(&FakeTick);
    Frame(10000);
  }
  void TearDown() override { Os::SetTickSource(nullptr); }

  static void Frame(uint32_t ms) {
    g_tick = ms;
    SetLogicClock(ms);
    IncrementLogicFrame();
  }
  static std::pair<float, float> Pos(RoleMoveTrack& track) {
    float x = -1, y = -1;
    track.GetCurPos(x, y);
    return {x, y};
  }
  // A timed path from the centre of `from` through the centres of `cells`.
  static void WalkCells(RoleMoveTrack& track, std::pair<int, int> from,
                        std::initializer_list<std::pair<int, int>> cells, bool angle = false) {
    track.SetGridPos(from.first, from.second);
    track.AddGridPoint(CellCenterX(from.first), CellCenterY(from.second));
    for (auto [cx, cy] : cells)
      track.AddGridPoint(CellCenterX(cx), CellCenterY(cy));
    track.ComputeDurations(angle);
  }
};

using Pair = std::pair<float, float>;

} // namespace

TEST_F(TrackClock, FreshTrackStandsAndLeavesTheClockAlone) {
  RoleMoveTrack track;
  g_tick = 20000; // the logic clock lags far behind
  EXPECT_EQ(Pos(track), Pair(0, 0));
  EXPECT_EQ(GetLogicClock(), 10000u);
  EXPECT_EQ(track.GetDirection(), 4);
  EXPECT_EQ(track.GetPointCount(), 0);
  EXPECT_EQ(track.GetCellTime(), 440.0f);

  track.SetGridPos(3, 5);
  EXPECT_EQ(Pos(track), Pair(224, 176));
  int cx = 0, cy = 0;
  track.GetCurGrid(cx, cy);
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(cy, 5);
  track.SetPixelPos(-10, -5); // cells truncate toward zero
  track.GetCurGrid(cx, cy);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);
}

TEST_F(TrackClock, FirstPointIsWhereTheTrackStands) {
  // Reach (100.5, 70.25) by walking a quarter of the way from (102, 67) to
  // the centre of cell (1, 2): with cell time 640 that segment takes 164 ms.
  RoleMoveTrack track;
  track.SetCellTime(640);
  track.SetPixelPos(102, 67);
  track.AddGridPoint(102, 67);
  track.AddGridPoint(96, 80);
  EXPECT_EQ(track.GetPoint(1).x, 96.0f);
  EXPECT_EQ(track.GetPoint(1).y, 80.0f);
  track.ComputeDurations(false);
  EXPECT_NEAR(track.GetTotal(), 164.0f, 1e-3);
  Pos(track);
  Frame(10041);
  const Pair at = Pos(track);
  EXPECT_FLOAT_EQ(at.first, 100.5f);
  EXPECT_FLOAT_EQ(at.second, 70.25f);

  track.Rebase(true);
  EXPECT_EQ(track.GetPointCount(), 0);
  track.AddGridPoint(130, 70); // cell (2, 2), but the point is the position
  ASSERT_EQ(track.GetPointCount(), 1);
  EXPECT_EQ(track.GetPoint(0).x, at.first);
  EXPECT_EQ(track.GetPoint(0).y, at.second);
  EXPECT_EQ(track.GetPoint(0).cellX, 2);
  EXPECT_EQ(track.GetPoint(0).cellY, 2);
  track.AddGridPoint(200, 40);
  ASSERT_EQ(track.GetPointCount(), 2);
  EXPECT_EQ(track.GetPoint(1).x, 224.0f);
  EXPECT_EQ(track.GetPoint(1).y, 48.0f);
  EXPECT_EQ(track.GetPoint(1).cellX, 3);
  EXPECT_EQ(track.GetPoint(1).cellY, 1);
}

TEST_F(TrackClock, OneCellTakesTheCellTime) {
  RoleMoveTrack track;
  WalkCells(track, {1, 1}, {{2, 1}});
  EXPECT_EQ(track.GetTotal(), 440.0f);
  EXPECT_EQ(track.GetStartTick(), 0u); // armed, not started

  EXPECT_EQ(Pos(track), Pair(96, 48));
  EXPECT_EQ(track.GetStartTick(), 10000u);
  Frame(10220);
  EXPECT_EQ(Pos(track), Pair(128, 48));
  EXPECT_EQ(track.GetDirection(), 2);
  // Once per logic frame: a second evaluation in the frame keeps the answer.
  SetLogicClock(10300);
  EXPECT_EQ(Pos(track), Pair(128, 48));
  // At exactly the total no segment holds the time: the position stays where
  // the last evaluation left it and the path is only over one step later.
  Frame(10440);
  EXPECT_EQ(Pos(track), Pair(128, 48));
  EXPECT_EQ(track.GetPointCount(), 2);
  Frame(10457);
  EXPECT_EQ(Pos(track), Pair(128, 48));
  EXPECT_EQ(track.GetPointCount(), 0);
  Frame(10500);
  EXPECT_EQ(Pos(track), Pair(128, 48));
}

TEST_F(TrackClock, StepTimesInBothModes) {
  const struct {
    std::pair<int, int> to;
    bool angle;
    float speed;
    float ms;
  } cases[] = {
      {{2, 1}, false, 1, 440}, {{1, 2}, false, 1, 440},    {{2, 2}, false, 1, 440},   {{0, 0}, false, 1, 440},
      {{2, 1}, true, 1, 440},  {{1, 2}, true, 1, 440},     {{2, 2}, true, 1, 577.1f}, {{3, 2}, false, 1, 831.11f},
      {{2, 2}, false, 2, 220}, {{2, 2}, true, 2, 288.55f}, {{1, 1}, false, 1, 0},
  };
  for (const auto& c : cases) {
    RoleMoveTrack track;
    track.SetSpeedFactor(c.speed);
    WalkCells(track, {1, 1}, {c.to}, c.angle);
    if (c.to == std::pair{1, 1}) { // a path of two equal points
      EXPECT_EQ(track.GetPointCount(), 2);
    }
    EXPECT_NEAR(track.GetTotal(), c.ms, 0.1) << c.to.first << "," << c.to.second << " angle " << c.angle;
  }
  RoleMoveTrack single;
  single.SetGridPos(1, 1);
  single.AddGridPoint(96, 48);
  single.ComputeDurations(false); // fewer than two points: reset
  EXPECT_EQ(single.GetPointCount(), 0);
}

TEST_F(TrackClock, DirectionOfTheSegmentUnderWay) {
  const struct {
    int dx, dy, dir;
  } cases[] = {
      {64, 32, 3},  {100, 30, 2},  {0, -32, 0},  {64, -32, 1},  {64, 0, 2},  {-64, 32, 5}, {0, 32, 4},
      {-64, 0, 6},  {-64, -32, 7}, {12, 32, 4},  {13, 32, 3},   {84, 32, 3}, {85, 32, 2},  {-12, -32, 0},
      {-85, 32, 6}, {32, -84, 1},  {32, -85, 0}, {-30, 100, 4}, {0, 0, 4},
  };
  for (const auto& c : cases) {
    RoleMoveTrack track;
    const int ex = CellCenterX(5), ey = CellCenterY(5);
    track.SetPixelPos(ex - c.dx, ey - c.dy);
    track.AddGridPoint(ex - c.dx, ey - c.dy);
    track.AddGridPoint(ex, ey);
    track.ComputeDurations(false);
    EXPECT_EQ(track.GetDirAt(1.0f), c.dir) << c.dx << "," << c.dy;
    track.SetDirectionUpdate(0);
    EXPECT_EQ(track.GetDirAt(1.0f), 4) << c.dx << "," << c.dy;
  }
  // Past the path: the stored direction.
  RoleMoveTrack track;
  WalkCells(track, {1, 1}, {{2, 2}});
  track.SetDirection(6);
  EXPECT_EQ(track.GetDirAt(track.GetTotal()), 3); // the end of the segment still counts
  EXPECT_EQ(track.GetDirAt(441.0f), 6);
}

TEST_F(TrackClock, LaggingLogicClockIsPulledForwardWhenAPathStarts) {
  const struct {
    uint32_t tick;
    uint32_t clock;
    uint32_t start;
  } cases[] = {
      {20150, 20000, 20150}, // 150 ms behind: pulled up to the tick
      {20100, 20000, 20000}, // 100 ms is not more than the limit
      {19000, 20000, 20000}, // ahead of the tick: never pulled back
  };
  for (const auto& c : cases) {
    RoleMoveTrack track;
    WalkCells(track, {1, 1}, {{4, 1}});
    IncrementLogicFrame();
    g_tick = c.tick;
    SetLogicClock(c.clock);
    Pos(track);
    EXPECT_EQ(GetLogicClock(), c.start) << c.tick;
    EXPECT_EQ(track.GetStartTick(), c.start) << c.tick;
    // Later evaluations of the running path leave the clock alone.
    IncrementLogicFrame();
    g_tick = c.start + 500;
    SetLogicClock(c.start + 200);
    EXPECT_NEAR(Pos(track).first, 96 + 64 * 200.0f / 440.0f, 1e-3);
    EXPECT_EQ(GetLogicClock(), c.start + 200);
  }
}

TEST_F(TrackClock, RebaseContinuesFromWhereTheRoleStands) {
  RoleMoveTrack track;
  WalkCells(track, {1, 1}, {{2, 1}, {3, 1}});
  Pos(track); // starts at 10000
  Frame(10600);
  const float x = Pos(track).first; // 160 ms into the second segment
  EXPECT_NEAR(x, 160 + 64 * 160.0f / 440.0f, 1e-3);

  Frame(10600);
  track.Rebase(false);
  ASSERT_EQ(track.GetPointCount(), 2);
  EXPECT_EQ(track.GetPoint(0).x, 160.0f);
  EXPECT_EQ(track.GetPoint(1).x, 224.0f);
  EXPECT_EQ(track.GetTotal(), 0.0f);
  EXPECT_NEAR(track.GetStartTick(), 10440.0, 1.0); // 160 ms back, truncated
  // The path goes on beyond the kept segment.
  track.AddGridPoint(CellCenterX(4), CellCenterY(1));
  track.ComputeDurations(false);
  EXPECT_EQ(track.GetTotal(), 880.0f);
  Frame(10600);
  EXPECT_NEAR(Pos(track).first, x, 0.15); // within the 1 ms the start tick was truncated by
  Frame(10880);
  EXPECT_NEAR(Pos(track).first, 224, 0.2);
  Frame(11100);
  EXPECT_NEAR(Pos(track).first, 224 + 64 * 220.0f / 440.0f, 0.2);
}

TEST_F(TrackClock, RebaseJustPastTheEndLeavesAnEmptyTrack) {
  RoleMoveTrack track;
  WalkCells(track, {1, 1}, {{2, 1}});
  Pos(track);
  Frame(10300);
  const Pair at = Pos(track);
  Frame(10441);
  track.Rebase(false);
  EXPECT_EQ(track.GetPointCount(), 0);
  EXPECT_EQ(track.GetX(), at.first);
  EXPECT_EQ(track.GetY(), at.second);
  EXPECT_EQ(track.GetStartTick(), 0u);
  Frame(10500);
  EXPECT_EQ(Pos(track), at);

  // A reset forgets the path at once, wherever it is.
  WalkCells(track, {1, 1}, {{2, 1}});
  Pos(track);
  Frame(10700);
  track.Rebase(true);
  EXPECT_EQ(track.GetPointCount(), 0);
  EXPECT_EQ(track.GetStartTick(), 0u);
  EXPECT_EQ(track.GetTotal(), 0.0f);
}

TEST_F(TrackClock, ServerCellIsKeptForTheRole) {
  RoleMoveTrack track;
  int cx = 1, cy = 1;
  track.GetServerCell(cx, cy);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);
  track.SetServerCell(12, -3);
  track.GetServerCell(cx, cy);
  EXPECT_EQ(cx, 12);
  EXPECT_EQ(cy, -3);
}
