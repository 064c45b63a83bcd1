// The game's scene hooks: the name colours of a siege and a guild war, the
// packs a map entry asks for, and the guide monster check.
#include <lua.hpp>
#include <map>
#include <set>

#include "Core/PackIndex/ReadPackInfo.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Shell/GameSenceCL.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/SceneTestSupport.h"
#include "Platform/Os/TextCodec.h"
#include "tools/MapDescription.h"

namespace {

// In the order of the names: the own side, the enemy, a family on neither side of a siege, and the
// colour of a name that no siege or war touches.
constexpr uint32_t kOurs = 0xFF2943F3u, kTheirs = 0xFFF96C0Fu, kThird = 0xFF48F91Cu, kWhite = 0xFFFFFFFFu;

// The family store as the scene's colours ask it: the maps with a siege,
// each family's side in it, the alliance, the guild war's two lists.
class FamilyState : public StateForm {
public:
  std::set<std::string> siegeMaps;
  // Families with the same number fight on the same side; a family that is missing here takes no
  // part in the siege.
  std::map<std::string, int> sides;
  std::set<std::string> allies;
  bool warOn = false;
  std::set<std::string> warAllies, warEnemies;

  bool CFamilyDataMgr_HasSiege(const std::string& map) override { return siegeMaps.count(map) != 0; }
  // The map is ignored here and in the enemy test: the sides hold for whichever map has the siege.
  bool CFamilyDataMgr_IsInSiege(const std::string&, const std::string& family) override {
    return sides.count(family) != 0;
  }
  // Both families are looked up with count first, because operator[] would insert a missing one
  // and IsInSiege would then find it.
  bool CFamilyDataMgr_IsSiegeEnemy(const std::string&, const std::string& a, const std::string& b) override {
    return sides.count(a) && sides.count(b) && sides[a] != sides[b];
  }
  bool CFamilyDataMgr_IsAlliance(const std::string& family) override { return allies.count(family) != 0; }
  bool CFamilyDataMgr_IsGuildWarOn() override { return warOn; }
  bool CFamilyDataMgr_IsWarAlly(const std::string& family) override { return warAllies.count(family) != 0; }
  bool CFamilyDataMgr_IsWarEnemy(const std::string& family) override { return warEnemies.count(family) != 0; }
};

// Puts a GameSenceCL in the place of the base fixture's scene as the global instance, with a
// family store the tests fill by hand and a log of the calls that go out through the seam.
class SceneHookTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    hooks = std::make_unique<GameSenceCL>();
    GameSence::SetInstance(hooks.get());
    hooks->SetCanvas(&canvas);
    Seams::InstallState(&families);
    // Quiet calls are left out. The rest is turned into GBK, so the texts the tests search for
    // must be in that encoding too.
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(Os::GbkFromUtf8(line));
    });
  }
  // The sink and the family store point into this fixture, so both are taken out before anything
  // is destroyed. The base fixture's scene becomes the global instance again before its own
  // TearDown runs.
  void TearDown() override {
    SetSeamCallSink(nullptr);
    Seams::InstallState(nullptr);
    hooks->ClearAll();
    hooks->SetPlayerSelf(nullptr);
    hooks.reset();
    GameSence::SetInstance(scene.get());
    SceneTest::TearDown();
  }

  // The player has to appear first, since the scene is then asked for it by its id; the family is
  // set on that object afterwards.
  RDSmartPtr<CPlayer> Player(uint64_t id, int32_t x, int32_t y, const std::string& family) {
    hooks->OnPlayerAppear({}, PlayerRecord(id, x, y));
    RDSmartPtr<CPlayer> player = hooks->GetPlayer(id);
    player->SetFamilyName(family);
    return player;
  }
  // The player himself has the id 1, so the tests number the others from 2 on.
  RDSmartPtr<CPlayerSelf> Self(int32_t x, int32_t y, const std::string& family) {
    RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(static_cast<ICanvas*>(&canvas)));
    hooks->SetPlayerSelf(self.get());
    hooks->OnPlayerAppear(RDSmartPtr<CPlayer>(self), PlayerRecord(1, x, y));
    hooks->SetPlayerSelfID(1);
    self->SetFamilyName(family);
    return self;
  }
  uint32_t NameColour(const RDSmartPtr<CPlayer>& role) {
    // Starts at 0, which is none of the four colours, so a call that writes nothing is noticed.
    uint32_t colour = 0;
    hooks->GetRoleNameColor(colour, RDSmartPtr<RoleCL>(role.get()));
    return colour;
  }
  // Compares only the beginning of the call, so kEnter and kLeave need not hold the whole message.
  // The count runs over the whole test and is not reset between steps.
  size_t Lines(const std::string& text) const {
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& l) {
      return l.rfind("call Tools::AddTempSystemInfo \"" + text, 0) == 0;
    }));
  }

  std::unique_ptr<GameSenceCL> hooks;
  FamilyState families;
  std::vector<std::string> calls;
  static constexpr const char* kEnter = "你已经进入攻城区域";
  static constexpr const char* kLeave = "你已经离开攻城区域";
};

// Inside the arena of the town (the scene's siege areas, ends included).
constexpr int32_t kInX = FixtureIds::kArenaLeft, kInY = FixtureIds::kArenaTop;
// Left plus width is the last column that still counts as inside.
constexpr int32_t kEdgeX = FixtureIds::kArenaLeft + FixtureIds::kArenaWidth;
constexpr int32_t kOutX = 20, kOutY = 20;

TEST_F(SceneHookTest, WithoutAFamilyOnlyThePlayerHimselfIsOnHisSide) {
  hooks->LoadMap("town");
  // The siege is listed under the name the scene reports for its current map, so this can only be
  // filled in after LoadMap.
  families.siegeMaps = {hooks->GetCurMapName()};
  RDSmartPtr<CPlayerSelf> self = Self(kInX, kInY, "");
  RDSmartPtr<CPlayer> other = Player(2, kEdgeX, kInY, "Wolves");
  RDSmartPtr<CPlayer> outside = Player(3, kOutX, kOutY, "Wolves");
  EXPECT_EQ(NameColour(RDSmartPtr<CPlayer>(self.get())), kOurs);
  // With no sides recorded, anyone else inside the arena is an enemy, even on its edge column.
  EXPECT_EQ(NameColour(other), kTheirs);
  // A family without a siege record sees only its own in blue.
  self->SetFamilyName("Bears");
  RDSmartPtr<CPlayer> bear = Player(4, kInX, kInY, "Bears");
  EXPECT_EQ(NameColour(bear), kOurs);
  EXPECT_EQ(NameColour(other), kTheirs);
  // The same family as the enemy above, but standing outside the arena, where the siege does not
  // colour names.
  EXPECT_EQ(NameColour(outside), kWhite);
}

TEST_F(SceneHookTest, EachBorderCrossingPrintsOneLineAndLeavingTheSiegeMapOneMore) {
  hooks->LoadMap("town");
  families.siegeMaps = {hooks->GetCurMapName()};
  Self(kOutX, kOutY, "");
  RDSmartPtr<CPlayer> walker = Player(2, kOutX, kOutY, "");
  // The counts are totals so far. Only a change of state adds a line: going from the inside to the
  // edge adds none, and neither does a second look from the same place. When the siege ends around
  // a player standing inside, that counts as leaving, once.
  struct Step {
    int32_t x, y;
    bool siege;
    size_t enters, leaves;
  } steps[] = {
      {kOutX, kOutY, true, 0, 0}, {kInX, kInY, true, 1, 0}, {kEdgeX, kInY, true, 1, 0}, {kOutX, kOutY, true, 1, 1},
      {kOutX, kOutY, true, 1, 1}, {kInX, kInY, true, 2, 1}, {kInX, kInY, false, 2, 2},  {kInX, kInY, false, 2, 2},
  };
  for (const Step& s : steps) {
    walker->GetMoveTrack()->SetGridPos(s.x, s.y);
    if (!s.siege)
      families.siegeMaps.clear();
    // Asking for the colour is what notices the crossing and prints the line; moving the player
    // alone prints nothing.
    const uint32_t colour = NameColour(walker);
    EXPECT_EQ(Lines(kEnter), s.enters) << s.x << "," << s.y;
    EXPECT_EQ(Lines(kLeave), s.leaves) << s.x << "," << s.y;
    if (!s.siege) {
      EXPECT_EQ(colour, kWhite);
    }
  }
  // Pins the full text and the two numbers after it, which are written in decimal: 4294967295 is
  // 0xFFFFFFFF.
  EXPECT_EQ(calls.front(),
            "call Tools::AddTempSystemInfo \"你已经进入攻城区域，该区域中击败其他玩家不增加PK值！\" "
            "4294967295 " +
                std::to_string(0xFFD10108u));
}

// The tests run in a fixed order: no family or no part in the siege gives the third colour, the
// own family is ours, the other side is an enemy. Foxes are allied and still hostile because the
// sides are compared first.
TEST_F(SceneHookTest, ASiegeSideColoursEveryOtherFamily) {
  hooks->LoadMap("town");
  families.siegeMaps = {hooks->GetCurMapName()};
  families.sides = {{"Lions", 1}, {"Hawks", 1}, {"Wolves", 2}, {"Foxes", 2}};
  families.allies = {"Hawks", "Foxes"}; // the alliance test comes after the sides
  Self(kInX, kInY, "Lions");
  struct Case {
    const char* family;
    uint32_t colour;
  } cases[] = {
      {"", kThird},       {"Lions", kOurs}, {"Wolves", kTheirs},
      {"Foxes", kTheirs}, {"Hawks", kOurs}, // same side, not an enemy: allied
      {"Owls", kThird},                     // takes no part
  };
  // A fresh id for each player, because Player() fetches by id and would otherwise meet the one of
  // an earlier case.
  uint64_t id = 10;
  for (const Case& c : cases)
    EXPECT_EQ(NameColour(Player(id++, kInX, kInY, c.family)), c.colour) << c.family;
  // Being on the same side is not enough: without the alliance the Hawks turn from ours to theirs.
  families.allies.clear();
  EXPECT_EQ(NameColour(Player(id++, kInX, kInY, "Hawks")), kTheirs);
}

TEST_F(SceneHookTest, GuildWarColoursFollowTheWarsLists) {
  families.warAllies = {"Hawks"};
  families.warEnemies = {"Wolves"};
  Self(kOutX, kOutY, "Lions");
  struct Case {
    bool warOn;
    const char* family;
    uint32_t colour;
  } cases[] = {
      {true, "Lions", kOurs}, {true, "Hawks", kOurs}, {true, "Wolves", kTheirs},
      {true, "Owls", kWhite}, {true, "", kWhite},     {false, "Wolves", kWhite},
  };
  for (const Case& c : cases) {
    families.warOn = c.warOn;
    uint32_t colour = 0;
    hooks->GetFamilyNameColor(colour, c.family);
    EXPECT_EQ(colour, c.colour) << c.family << c.warOn;
  }
  // A player without a family has no part in the war, so even a listed enemy stays white for him.
  hooks->GetPlayerSelfAsPlayer()->SetFamilyName("");
  families.warOn = true;
  uint32_t colour = 0;
  hooks->GetFamilyNameColor(colour, "Wolves");
  EXPECT_EQ(colour, kWhite);
}

TEST_F(SceneHookTest, AMapEntryWaitsForTheMissingPacksOfTheCellsAround) {
  // The town again, with pictures whose packs the test knows; the window
  // around (5, 5) on a 1024 x 768 canvas spans columns -5 to 17 and rows
  // -11 to 21.
  ASSERT_EQ(canvas.GetLogicWidth(), 1024);
  // The window's columns and rows below hold only for this canvas size, so a different one stops
  // the test here.
  ASSERT_EQ(canvas.GetLogicHeight(), 768);
  // A pack number is the picture's kind times 10000, plus the thousands digit for the kinds that
  // are split: 500012345 is kind 5 with digit 2, so 50002, while 100002345 is kind 1 and gives
  // 10000. Cell (17, 21) is the last corner in view; (18, 5) and (5, 22) lie one step outside, and
  // their pack 90000 would betray a window that is too large.
  GameTools::WriteMapFile(
      "size 40 30\n"
      "cell 5 5 l1=500012345 l2=500013345 l3=100002345 obj=100003345\n"
      "cell 0 0 l1=600007000\n"
      "cell 17 21 l1=1100004001 obj=1300001000\n"
      "cell 18 5 l1=900000001\n"
      "cell 5 22 l1=900000002\n",
      FixtureFolder() + "\\map\\town.map");
  hooks->LoadMap("town");
  ResourceDownloadMgr* downloads = ResourceDownloadMgr::Instance();
  // The manager is shared by the whole program, so its lists are emptied before the counts are
  // checked and again at the end.
  downloads->ResetForTest();
  // This pack counts as present: VisiblePacks still names it, but it must not be waited for.
  ReadPackInfo::Instance()->AddPack(50003);
  // Kinds 5 to 9, 11, 12 and 15 split by the thousands digit, others not.
  const std::vector<uint32_t> expected = {10000, 50002, 60007, 110004, 130000};
  std::vector<uint32_t> all = expected;
  all.insert(all.begin() + 2, 50003);
  // The list is in ascending order and names 10000 once, although two pictures of cell (5, 5) need
  // it.
  EXPECT_EQ(hooks->VisiblePacks(5, 5), all);

  // Outside every safe region, or for a map the table does not know: nothing.
  hooks->RequestVisiblePacks("town", 20, 20);
  hooks->RequestVisiblePacks("nowhere", 5, 5);
  EXPECT_EQ(downloads->GetWaitCount(), 0);
  hooks->OnEnterMapAppear("town", 5, 5);
  EXPECT_EQ(downloads->GetWaitTotal(), 5);
  EXPECT_EQ(std::vector<uint32_t>(downloads->GetWaitList().begin(), downloads->GetWaitList().end()), expected);
  for (const uint32_t pack : expected)
    EXPECT_EQ(downloads->GetState(pack), ResourceDownloadMgr::kQueued) << pack;
  EXPECT_EQ(downloads->GetState(50003), ResourceDownloadMgr::kUnknown);
  // A second entry while the wait runs (the server moved the player on):
  // the wait goes on with nothing counted twice; one pack of the first wait
  // has come meanwhile. Nothing missing keeps the running total.
  ReadPackInfo::Instance()->AddPack(10000);
  // Takes the pack that has arrived out of the wait list. The total stays at 5 and the queued
  // count too; only the number still waited for falls to 4.
  downloads->RevisitWaitList();
  hooks->OnEnterMapAppear("town", 5, 5);
  EXPECT_EQ(downloads->GetWaitTotal(), 5);
  EXPECT_EQ(downloads->GetWaitCount(), 4);
  EXPECT_EQ(downloads->GetQueuedCount(), 5);
  hooks->OnEnterMapAppear("town", 6, 5); // column 18 comes into view
  // Only 90000 is new from here, so the total grows by one and the pack goes to the end of the
  // list.
  EXPECT_EQ(downloads->GetWaitTotal(), 6);
  EXPECT_EQ(downloads->GetWaitList().back(), 90000u);
  downloads->ResetForTest();
}

TEST_F(SceneHookTest, TheGuideMonsterClearsItsGlobalWhenItsIdMatches) {
  LuaScriptManager::ResetForTest();
  LuaScriptManager* scripts = LuaScriptManager::GetInstance();
  scripts->Init();
  lua_State* L = scripts->GetScript()->GetLuaState();
  // "(nil)" tells a missing global from one cleared to an empty string, and the pop leaves the Lua
  // stack as it was.
  auto global = [L] {
    lua_getglobal(L, "MonsterDeadGUID");
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(nil)";
    lua_pop(L, 1);
    return value;
  };
  // Too large for a double to hold exactly: id and id + 1 would be equal as doubles, so the global
  // keeps the digits as a string.
  const uint64_t id = 0x2000000100000002ull;
  ASSERT_TRUE(scripts->DoString("MonsterDeadGUID = '" + std::to_string(id) + "'"));
  // The rows build on each other, since they share one global and the moves are totals. Both the
  // table number 104 and the id must match; the last row finds the global empty and adds no second
  // call.
  struct Case {
    uint64_t id;
    int32_t table;
    std::string left;
    size_t moves;
  } cases[] = {
      {id, 105, std::to_string(id), 0}, // another monster kind
      {id + 1, 104, std::to_string(id), 0},
      {id, 104, "", 1},
      {id, 104, "", 1}, // cleared already
  };
  for (const Case& c : cases) {
    hooks->OnRoleRemoved(c.id, c.table);
    EXPECT_EQ(global(), c.left);
    EXPECT_EQ(size_t(std::count(calls.begin(), calls.end(), "call GuideDlg::OnMonsterLeave")), c.moves);
  }
  LuaScriptManager::ResetForTest();
}

} // namespace
