// NPCs: the lines of their names, the stand period and the random action on
// fake clocks, the cell they block and the head information.
#include "HeadCanvas.h"
#include "SceneTestSupport.h"

#include <fstream>

#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/ModelSelectRange.h"
#include "data/Setting/GameSettingMgr.h"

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
  for (const Case& c : {Case{"Elder\\nSage", {"Elder", "Sage"}}, Case{"\\nElder", {"Elder"}}, Case{"a\\qb\\", {"aqb"}},
                        Case{"a\\n\\nb", {"a", "", "b"}}, Case{"Sage\\n", {"Sage"}}, Case{"", {}},
                        Case{"\x95\\nX", {"\x95", "X"}}, // byte-wise: a trail byte 0x5C splits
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
  // Each period is 20 s plus 1000 x the game generator's next number of 5.
  GameRandom draws = GameRandom::Instance();
  RDSmartPtr<CNpc> npc = Npc(1, kActingBody);
  uint32_t stamp = npc->GetIdleStamp();
  int32_t interval = npc->GetIdleInterval();
  EXPECT_EQ(interval, 20000 + 1000 * draws.Next(5));
  std::vector<uint32_t> stamps{stamp};
  int actions = 0;
  for (int i = 0; i < 90000 / 17 && actions < 3; ++i) {
    const int32_t before = npc->GetState();
    draws = GameRandom::Instance();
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
      EXPECT_EQ(interval, 20000 + 1000 * draws.Next(5));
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

// Head information on a canvas with named fonts: the NPC on cell (6, 6)
// has its feet at (416, 208) and a standing picture 60 pixels high, so
// its head is at 148; the mark pictures are 20 x 30.
class NpcHeadTest : public NpcTest {
protected:
  static constexpr uint32_t kStand = uint32_t(FixtureIds::kNpcBody) * 100000 + 400;
  static constexpr int32_t kX = 6 * 64 + 32;

  void SetUp() override {
    NpcTest::SetUp();
    scene->SetCanvas(&head);
    scene->makeNpc = [this] { return NewPooledRole<CNpc>(static_cast<ICanvas*>(&head)); };
    head.Add(kStand, 40, 60);
    for (uint32_t mark : {uint32_t(FixtureIds::kGuardMark), 1043200000u, 1043300000u, 1043400000u})
      head.Add(mark, 20, 30);
    saved_ = Basic();
    Basic()[2] = false;
  }
  void TearDown() override {
    Basic() = saved_;
    ModelSelectRange::Instance()->Load(FixtureFolder() + "\\no-such-file.xml"); // empties it
    NpcTest::TearDown();
  }
  static std::vector<bool>& Basic() { return CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData; }
  // What one Render does: fonts chosen, texts and pictures drawn.
  std::vector<std::string> Head(CNpc& npc) {
    head.ops.clear();
    npc.Render();
    std::vector<std::string> out;
    for (const std::string& op : head.ops)
      if (op.rfind("font ", 0) == 0 || op.rfind("text ", 0) == 0 || op.rfind("draw ", 0) == 0)
        out.push_back(op);
    return out;
  }
  static std::string Line(const std::string& text, int32_t y, uint32_t colour = 0xFFFFFFFF) {
    return HeadCanvas::CentredText(text, kX, y, colour);
  }

  HeadCanvas head;

private:
  std::vector<bool> saved_;
};

// The name's lines in "SIMLI18", 14 pixels apart from 6 over the head
// (the model rectangle's height when there is one, else the picture's),
// in gold with basic switch 2; the font before comes back.
TEST_F(NpcHeadTest, TheNameLinesStandOverTheHeadInTheirOwnFont) {
  RDSmartPtr<CNpc> elder = Npc(1, FixtureIds::kNpcBody);
  EXPECT_EQ(Head(*elder),
            (std::vector<std::string>{"font SIMLI18", Line("Elder", 142), Line("Sage", 156), "font system"}));
  Basic()[2] = true;
  EXPECT_EQ(Head(*elder), (std::vector<std::string>{"font SIMLI18", Line("Elder", 142, 0xFFFEE24E),
                                                    Line("Sage", 156, 0xFFFEE24E), "font system"}));
  Basic()[2] = false;
  const std::string file = FixtureFolder() + "\\Setting\\NpcHeadTest.xml";
  std::ofstream(Os::ToSystemPath(file), std::ios::binary)
      << "<Root>\n<R id=\"" << kStand << "\" left=\"240\" top=\"176\" width=\"32\" height=\"80\"/>\n</Root>\n";
  ASSERT_TRUE(ModelSelectRange::Instance()->Load(file));
  EXPECT_EQ(Head(*elder),
            (std::vector<std::string>{"font SIMLI18", Line("Elder", 122), Line("Sage", 136), "font system"}));
}

// The quest mark over the name: 0 the row's own picture (none when its
// PicId is 0), 1 to 3 the quest pictures, anything else none; centred,
// standing on the head.
TEST_F(NpcHeadTest, TheQuestMarkOverTheName) {
  struct Case {
    uint16_t row;
    int32_t mark;
    uint32_t picture; // 0: none
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 0, uint32_t(FixtureIds::kGuardMark)}, Case{1, 1, 1043200000},
                        Case{2, 2, 1043400000}, Case{1, 3, 1043300000}, Case{1, 4, 0}, Case{2, -1, 0}}) {
    SCOPED_TRACE(std::to_string(c.row) + " mark " + std::to_string(c.mark));
    scene->RemoveNpc(kNpcIdBase | 1);
    RDSmartPtr<CNpc> npc = Npc(c.row, FixtureIds::kNpcBody);
    npc->SetQuestState(c.mark);
    std::vector<std::string> draws;
    for (const std::string& op : Head(*npc))
      if (op.rfind("draw ", 0) == 0)
        draws.push_back(op);
    std::vector<std::string> want;
    if (c.picture != 0)
      want.push_back("draw " + std::to_string(c.picture) + " " + std::to_string(kX - 10) + " 118 ffffffff");
    EXPECT_EQ(draws, want);
  }
}

// A dead NPC shows nothing and touches no font; without any font the name
// is not drawn, and the font before is asked for again all the same.
TEST_F(NpcHeadTest, NothingForTheDeadOrWithoutAFont) {
  RDSmartPtr<CNpc> elder = Npc(1, FixtureIds::kNpcBody);
  elder->ClearAlive();
  EXPECT_TRUE(Head(*elder).empty());
  elder->SetAlive(1);
  head.DropFont("system");
  head.DropFont("SIMLI18");
  EXPECT_EQ(Head(*elder), (std::vector<std::string>{"font SIMLI18", "font "}));
}

} // namespace
