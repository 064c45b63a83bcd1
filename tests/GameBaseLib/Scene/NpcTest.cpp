// NPCs: the lines of their names, the stand period and the random action on
// fake clocks, and the cell they block.
#include "SceneTestSupport.h"

#include <fstream>

namespace {

// Body parts of the NPC tests' own, with the frames the action table
// promises: one whose random action has its pictures, one whose pictures
// are still missing.
constexpr int32_t kActingBody = 6101;
constexpr int32_t kWaitingBody = 6102;
constexpr int32_t kRandomFrames = 3;

class NpcTest : public SceneTest {
protected:
  static void SetUpTestSuite() {
    SceneTest::SetUpTestSuite();
    const std::string file = FixtureFolder() + "\\resource2\\NpcTestParts.xml";
    std::ofstream out(Os::ToSystemPath(file), std::ios::binary);
    out << "<AvatarParts>\n";
    for (int32_t part : {kActingBody, kWaitingBody})
      out << "<Part ID=\"" << part * 10 << "\" Action=\"0\" FrameNumber=\"4\"/>\n"
          << "<Part ID=\"" << part * 10 << "\" Action=\"11\" FrameNumber=\"" << kRandomFrames << "\"/>\n";
    out << "</AvatarParts>\n";
    out.close();
    ASSERT_TRUE(AvatarDrawOrder::LoadActionTable(file));
  }
  void SetUp() override {
    SceneTest::SetUp();
    canvas.AddRange(kActingBody, 0, 4);
    canvas.AddRange(kActingBody, 11, kRandomFrames);
    canvas.AddRange(kWaitingBody, 0, 4);
    scene->LoadMap("town");
  }

  // An NPC of the table id on the cell, wearing the body.
  RDSmartPtr<CNpc> Npc(uint16_t tableId, int32_t body, uint64_t id = kNpcIdBase | 1) {
    NpcAppearRecord record;
    record.id = id;
    record.npcId = tableId;
    record.cellX = record.cellY = 6;
    scene->OnNPCAppear(record);
    RDSmartPtr<CNpc> npc = scene->GetNpc(id);
    npc->Avatar()->SetPart(AvatarCL::kBody, body, 0);
    return npc;
  }
  static void Step(CNpc& npc, uint32_t ms = 17) {
    Advance(ms);
    npc.OnUpdate();
  }
  size_t Requests(uint32_t id) const {
    size_t n = 0;
    for (const RecordingCanvas::Call& c : canvas.Of(RecordingCanvas::Kind::Request))
      n += c.id == id ? 1 : 0;
    return n;
  }
};

TEST_F(NpcTest, TheNameSplitsIntoLinesAtBackslashN) {
  struct Case {
    std::string name;
    std::vector<std::string> lines;
  };
  const std::string longName = std::string(254, 'a') + "\\nb"; // the pair straddles byte 255
  for (const Case& c : {Case{"Elder\\nSage", {"Elder", "Sage"}}, Case{"\\nElder", {"Elder"}},
                        Case{"a\\qb\\", {"aqb"}}, Case{"a\\n\\nb", {"a", "", "b"}}, Case{"Sage\\n", {"Sage"}},
                        Case{"", {}}, Case{"\x95\\nX", {"\x95", "X"}}, // byte-wise: a trail byte 0x5C splits
                        Case{longName, {std::string(254, 'a')}}}) {
    SCOPED_TRACE(c.name);
    RDSmartPtr<CNpc> npc(NewPooledRole<CNpc>(static_cast<ICanvas*>(&canvas)));
    npc->SetNpcName(c.name);
    std::vector<std::string> lines;
    npc->AnalyzeName(lines);
    EXPECT_EQ(lines, c.lines);
  }
}

// Standing through its period of 16 to 24 whole seconds, the NPC plays its
// random action once, stands again and starts a new period.
TEST_F(NpcTest, TheRandomActionPlaysOncePerStandPeriod) {
  RDSmartPtr<CNpc> npc = Npc(1, kActingBody);
  uint32_t stamp = npc->GetIdleStamp();
  int32_t interval = npc->GetIdleInterval();
  std::vector<uint32_t> stamps{stamp};
  int actions = 0;
  for (int i = 0; i < 90000 / 17 && actions < 3; ++i) {
    const int32_t before = npc->GetState();
    Step(*npc);
    const uint32_t now = GetLogicClock();
    if (npc->GetState() == kStateNpcAction) {
      if (before != kStateNpcAction) {
        ++actions;
        // The first step after the period.
        EXPECT_GT(now - stamp, uint32_t(interval));
        EXPECT_LE(now - 17 - stamp, uint32_t(interval));
      } else {
        EXPECT_EQ(npc->GetCurAction(), 11);
      }
      continue;
    }
    EXPECT_EQ(npc->GetState(), kStateIdle);
    if (npc->GetIdleStamp() != stamp) {
      // The stand after the action starts a new period of 16 to 24 whole
      // seconds.
      EXPECT_EQ(npc->GetIdleStamp(), now);
      EXPECT_EQ(npc->GetCurAction(), 0);
      stamp = npc->GetIdleStamp();
      interval = npc->GetIdleInterval();
      EXPECT_GE(interval, 16000);
      EXPECT_LE(interval, 24000);
      EXPECT_EQ(interval % 1000, 0);
      stamps.push_back(stamp);
    }
  }
  EXPECT_EQ(actions, 3);
  // One period per action: each new period began as its action ended.
  ASSERT_EQ(stamps.size(), 3u);
  // The action lasts its 3 frames of 100 ms.
  int steps = 0;
  while (npc->GetState() == kStateNpcAction && ++steps < 100)
    Step(*npc);
  EXPECT_LE(steps * 17, (kRandomFrames + 1) * 100 + 17);
  Step(*npc);
  EXPECT_EQ(npc->GetCurAction(), 0);
  EXPECT_EQ(npc->GetIdleStamp(), GetLogicClock());
}

// The period runs on the logic clock: a millisecond tick far ahead of it
// starts nothing.
TEST_F(NpcTest, TheStandPeriodIsMeasuredOnTheLogicClock) {
  RDSmartPtr<CNpc> npc = Npc(1, kActingBody);
  g_sceneTestTick += 100000;
  for (int i = 0; i < 10; ++i) {
    SetLogicClock(GetLogicClock() + 17);
    IncrementLogicFrame();
    npc->OnUpdate();
    EXPECT_EQ(npc->GetState(), kStateIdle);
  }
}

// The guard's row has no random action: it stands for good.
TEST_F(NpcTest, AnNpcWithoutRandomActionNeverLeavesItsStand) {
  RDSmartPtr<CNpc> guard = Npc(2, kActingBody);
  for (int i = 0; i < 600; ++i) {
    Step(*guard, 100);
    ASSERT_EQ(guard->GetState(), kStateIdle) << i;
  }
  EXPECT_EQ(guard->GetCurAction(), 0);
  EXPECT_EQ(Requests(uint32_t(kActingBody) * 100000 + 11400), 0u);
}

// Without the random action's picture the NPC keeps standing and asks the
// canvas for it at every step until it comes.
TEST_F(NpcTest, AMissingRandomActionPictureIsAskedForAtEveryStep) {
  RDSmartPtr<CNpc> npc = Npc(1, kWaitingBody);
  const uint32_t picture = uint32_t(kWaitingBody) * 100000 + 11400;
  const uint32_t due = npc->GetIdleStamp() + uint32_t(npc->GetIdleInterval());
  while (GetLogicClock() + 100 <= due) {
    Step(*npc, 100);
    ASSERT_EQ(Requests(picture), 0u);
  }
  Step(*npc, 101); // past the period
  for (size_t n = 1; n <= 5; ++n) {
    EXPECT_EQ(npc->GetState(), kStateIdle);
    EXPECT_EQ(Requests(picture), n);
    Step(*npc);
  }
  // It arrives: the action plays.
  canvas.AddRange(kWaitingBody, 11, kRandomFrames);
  Step(*npc);
  EXPECT_EQ(npc->GetState(), kStateNpcAction);
}

// An NPC blocks its cell while it stands there; one that never took a cell,
// or took one off the map, leaves the terrain as it is.
TEST_F(NpcTest, AnNpcBlocksTheCellItTakes) {
  TerrainCL* terrain = scene->GetTerrain();
  RDSmartPtr<CNpc> npc = Npc(1, kActingBody);
  EXPECT_TRUE(terrain->IsDynamicBlock(6, 6));
  EXPECT_TRUE(terrain->IsOccupied(6, 6));
  npc->ClearTakeGrid();
  EXPECT_FALSE(terrain->IsDynamicBlock(6, 6));
  EXPECT_FALSE(terrain->IsOccupied(6, 6));
  npc->TakeGrid(7, 5);
  EXPECT_TRUE(terrain->IsDynamicBlock(7, 5));

  auto blocked = [terrain] {
    std::vector<int> cells;
    for (int y = 0; y < FixtureIds::kMapHeight; ++y)
      for (int x = 0; x < FixtureIds::kMapWidth; ++x)
        cells.push_back(terrain->IsDynamicBlock(x, y) * 2 + terrain->IsOccupied(x, y));
    return cells;
  };
  const std::vector<int> before = blocked();
  RDSmartPtr<CNpc> fresh(NewPooledRole<CNpc>(static_cast<ICanvas*>(&canvas)));
  int x = 0, y = 0;
  fresh->GetTakenCell(x, y);
  ASSERT_EQ(x, -1);
  ASSERT_EQ(y, -1);
  fresh->ClearTakeGrid();
  EXPECT_EQ(blocked(), before);
  fresh->TakeGrid(FixtureIds::kMapWidth, 5);
  fresh->ClearTakeGrid();
  EXPECT_EQ(blocked(), before);
  fresh->GetTakenCell(x, y);
  EXPECT_EQ(x, FixtureIds::kMapWidth);
}

} // namespace
