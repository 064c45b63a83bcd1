// The big map's content of the shown map on the big map fixture: its exits
// and NPCs listed in GB2312 order (Jump, Map and Npc rows of its own,
// placements in a placement store of the test's own from NpcGen rows), the
// walk from a listed row, the nearby players and the name menu; the NPC
// marks with the name under the mouse, the exit labels of the Mapicon rows
// and the monster-area icons of the MonsInfo rows, hostile rows included.
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/GUI/Hud/OtherRoleHeadInfo.h"
#include "tests/Game/GUI/Map/BigMap/BigMapFixture.h"

namespace bigmaplists {

using bigmap::BigMapTest;

// GB2312 and UTF-8 order these two apart: 啊 is B0A1 (UTF-8 E5...), 一
// D2BB (UTF-8 E4...); 铁 CCFA (E9...), 卫 CEC0 (E5...).
constexpr const char* kVillage = "一村";
constexpr const char* kTown = "啊镇";
constexpr const char* kSmith = "铁匠";
constexpr const char* kGuard = "卫兵";
constexpr uint32_t kWolfIcon = 1990771050u, kOddIcon = 1990771051u;

class BigMapListTest : public BigMapTest {
protected:
  void SetUp() override {
    BigMapTest::SetUp();
    AddListRows();
    canvas.sizes[kWolfIcon] = canvas.sizes[kOddIcon] = {16, 16};
    placements_.Load();
    BigMapWindow::SetPlacementStore(&placements_);
  }
  void TearDown() override {
    BigMapWindow::SetPlacementStore(nullptr);
    BigMapTest::TearDown();
  }

  static void AddListRows() {
    DBTable* maps = CDBManager::Instance()->GetMapTable();
    if (maps != nullptr && maps->FindByKeyName<MapRecord>("town1") != nullptr)
      return;
    const auto map = [](uint16_t id, const char* key, const char* name) {
      Row<MapRecord>(TableId::Map, [&](MapRecord& m) {
        m.Id = id;
        Put(m.KeyName, key);
        Put(m.Logic, key);
        Put(m.Name, name);
      });
    };
    map(81, "town1", kVillage);
    map(82, "town2", kTown);
    map(83, "hall2", "Hall"); // the hall's shown name again
    const auto jump = [](const std::string& from, const std::string& to, int32_t left, int32_t top) {
      Row<JumpRecord>(TableId::Jump, [&](JumpRecord& j) {
        std::memcpy(j.from_map, from.data(), std::min(from.size(), sizeof j.from_map));
        std::memcpy(j.to_map, to.data(), std::min(to.size(), sizeof j.to_map));
        j.from_left = left;
        j.from_top = top;
        j.from_width = 3;
        j.from_height = 5;
      });
    };
    jump("field", "town1", 30, 2);
    jump("field", "hall", 36, 20);
    jump("field", "hall2", 1, 1); // a second way to "Hall": left out
    jump("field", "cave", 0, 10);
    jump("field", "ghost", 5, 5); // not in the Map table: left out
    jump("field", "town2", 20, 28);
    jump("cave", "field", 2, 2);                 // another map's
    jump("field", std::string(100, 'x'), 9, 9);  // unterminated, unknown
    jump(std::string(100, 'f'), "hall", 9, 9);   // unterminated source
    jump("field", "hall", INT32_MAX, INT32_MAX); // a later way to the hall
    const auto npc = [](uint16_t id, const char* name, const char* sub, const char* key) {
      Row<NpcRecord>(TableId::Npc, [&](NpcRecord& n) {
        n.Id = id;
        Put(n.Name, name);
        Put(n.Subname, sub);
        Put(n.KeyName, key);
      });
    };
    npc(21, "Smith", kSmith, "smith");
    npc(22, "Guard", kGuard, "guard");
    npc(23, "Hermit", "隐者", "hidden");
    npc(24, "Far", "远人", "far");
    const auto place = [](const char* key, const char* map, int32_t x, int32_t y, int32_t onMap) {
      Row<NpcGenRecord>(TableId::NpcGen, [&](NpcGenRecord& g) {
        Put(g.KeyName, key);
        Put(g.map_name, map);
        g.x = x;
        g.y = y;
        g.AddToMap = onMap;
      });
    };
    // The smith stands twice on the field: key "30_3_..." comes before
    // "4_5_...".
    place("smith", "field", 4, 5, 1);
    place("smith", "field", 30, 3, 1);
    place("guard", "field", 12, 6, 1);
    place("hidden", "field", 7, 7, 0);
    place("far", "cave", 2, 2, 1);
    place("ghostnpc", "field", 8, 8, 1); // no Npc row
    const auto icon = [](const std::string& map, const std::string& text, int32_t x, int32_t y) {
      Row<MapiconRecord>(TableId::Mapicon, [&](MapiconRecord& m) {
        std::memcpy(m.KeyName, map.data(), std::min(map.size(), sizeof m.KeyName));
        std::memcpy(m.JumpName, text.data(), std::min(text.size(), sizeof m.JumpName));
        m.MapX = x;
        m.MapY = y;
      });
    };
    icon("field", "东路", 30, 15);
    icon("field", "", 5, 5);
    icon("cave", "Cave road", 5, 5);
    icon("field", std::string(20, 'E'), 2, 25); // unterminated
    const auto area = [](const std::string& map, const std::string& key, int32_t image, const std::string& text) {
      Row<MonsInfoRecord>(TableId::MonsInfo, [&](MonsInfoRecord& m) {
        std::memcpy(m.map_name, map.data(), std::min(map.size(), sizeof m.map_name));
        std::memcpy(m.KeyName, key.data(), std::min(key.size(), sizeof m.KeyName));
        std::memcpy(m.Text, text.data(), std::min(text.size(), sizeof m.Text));
        m.image = image;
        m.x = 100;
        m.y = 50;
      });
    };
    area("cave", "bat", int32_t(kWolfIcon), "Bats");
    area("field", "boar", 0, "Boars");
    area("field", "wolf", int32_t(kWolfIcon), "狼群");
    area("field", std::string(20, 'k'), int32_t(kOddIcon), std::string(1000, 't'));
  }

  static std::vector<std::string> Rows(RDWnd2DListBoxCL* list) {
    std::vector<std::string> out;
    for (int32_t r = 0; list != nullptr && r < list->GetRowCountM(); ++r)
      out.push_back(list->GetRowTextM(r));
    return out;
  }
  static RDWnd2DListBoxCL* List(BigMapWindow* map) { return Child<RDWnd2DListBoxCL>(map, "MonsNPCNearbyPlayerLB"); }
  // A double click on the row (selected first, as the click before it does).
  static void DoubleClick(BigMapWindow* map, int32_t row) {
    RDWnd2DListBoxCL* list = List(map);
    ASSERT_NE(list, nullptr);
    list->SetCurSelM(row, 0);
    list->RaiseEventM(1004, EventDataD(list, 0, 2, 2));
  }
  static void RightClick(BigMapWindow* map, int32_t row) {
    RDWnd2DListBoxCL* list = List(map);
    ASSERT_NE(list, nullptr);
    list->SetCurSelM(row, 0);
    list->RaiseEventM(1006, EventDataD(list, 0, 2, 2));
  }
  static std::string Exit(const char* name) { return std::string(name) + "跳转点"; }

  CMonsterNPCDataMgr placements_;
};

using BigMapLists = BigMapListTest;
using BigMapMarks = BigMapListTest;

TEST_F(BigMapLists, ExitsOncePerDestinationAndNpcsOnceEachInGbOrder) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetListTab(), BigMapWindow::kExitsAndNpcs);
  const std::vector<std::string> expected = {Exit("Cave"), Exit("Hall"), Exit(kTown), Exit(kVillage), kSmith, kGuard};
  EXPECT_EQ(Rows(List(map)), expected);
  // The first way to the hall in the table's order; the smith with his
  // first placement in key order, the hermit kept off the map.
  ASSERT_EQ(map->GetExits().size(), 4u);
  EXPECT_EQ(map->GetExits()[1].from_left, 36);
  std::vector<std::string> keys;
  for (const auto& [key, placement] : map->GetNpcPlacements())
    keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"12_6_1_1_field", "30_3_1_1_field"}));
  EXPECT_EQ(List(map)->GetCellColor(0, 0), BigMapWindow::kExitRowColour);
  EXPECT_EQ(List(map)->GetCellColor(4, 0), BigMapWindow::kWhite);

  // The cave: its exit to the field, its NPC; the field's again after it.
  const BigMapRequest cave{"", "cave"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &cave, 0);
  EXPECT_EQ(Rows(List(map)), (std::vector<std::string>{Exit("原野"), "远人"}));
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, nullptr, 0);
  EXPECT_EQ(Rows(List(map)), expected);
  // "跳转点" alone names no exit; a prefix that is no destination neither.
  EXPECT_FALSE(map->LBDbClick_IsJumpPoint("跳转点"));
  EXPECT_FALSE(map->LBDbClick_IsJumpPoint(Exit("Nowhere")));
  EXPECT_TRUE(map->LBDbClick_IsJumpPoint(Exit(kTown)));
}

TEST_F(BigMapLists, DoubleClickWalksToTheExitOrTheNpc) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  map->UpDatedataM();
  me->hooks.clear();
  struct Case {
    int32_t row;
    const char* walk; // the SetAutoMove of the next frame, "" for none
  };
  const Case cases[] = {
      {1, "hook SetAutoMove -1 37 22"}, // the hall's exit: its middle cell
      {2, "hook SetAutoMove -1 21 30"}, // the town's
      {4, "hook SetAutoMove 21 30 3"},  // the smith: his first placement
      {5, "hook SetAutoMove 22 12 6"},  // the guard
      {-1, ""},                         // no row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    me->hooks.clear();
    DoubleClick(map, c.row);
    map->UpDatedataM();
    const std::vector<std::string> walks = me->Calls("SetAutoMove");
    EXPECT_EQ(walks.empty() ? std::string() : walks.back(), c.walk);
  }
  // On the nearby tab, or over another map, nothing.
  me->hooks.clear();
  Release(map, "NearbyPlayerFilterBtn");
  DoubleClick(map, 0);
  map->UpDatedataM();
  const BigMapRequest cave{"", "cave"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &cave, 0);
  DoubleClick(map, 0);
  map->UpDatedataM();
  EXPECT_TRUE(me->Calls("SetAutoMove").empty());
}

TEST_F(BigMapLists, NearbyPlayersAndTheNameMenu) {
  GameSence* scene = GameSence::Instance();
  for (uint64_t i = 0; i < 40; ++i) {
    SRoleProp record;
    record.roleId = 100 + i;
    record.SetName(("p" + std::to_string(i)).c_str(), SRoleProp::kNameSize);
    record.appearCellX = uint16_t(5 + i % 30);
    record.appearCellY = 9;
    scene->OnPlayerAppear({}, record);
  }
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  OtherHeaderMenu* menu = map->GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetParentM(), nullptr);
  EXPECT_FALSE(menu->IsVisibleM());

  Release(map, "NearbyPlayerFilterBtn");
  EXPECT_EQ(map->GetListTab(), BigMapWindow::kNearbyPlayers);
  EXPECT_TRUE(Child<RDWnd2DButtonCL>(map, "NearbyPlayerFilterBtn")->GetIsActivePageBtn());
  EXPECT_FALSE(Child<RDWnd2DButtonCL>(map, "NPCFilterBtn")->GetIsActivePageBtn());
  const std::vector<std::string> rows = Rows(List(map));
  ASSERT_EQ(rows.size(), BigMapWindow::kMaxNearbyPlayers);
  EXPECT_EQ(rows.front(), "p0");
  EXPECT_EQ(rows.back(), "p30");
  // A right click on a player's row: the menu for that player.
  RightClick(map, 3);
  EXPECT_EQ(menu->targetId, 103u);
  EXPECT_TRUE(menu->IsVisibleM());

  // On the NPC tab the rows name no player: the menu only hides. A row
  // naming the local player, or a role whose id is not a player's, shows
  // nothing.
  Release(map, "NPCFilterBtn");
  EXPECT_EQ(map->GetListTab(), BigMapWindow::kExitsAndNpcs);
  menu->targetId = 0;
  RightClick(map, 5);
  EXPECT_FALSE(menu->IsVisibleM());
  me->SetRoleName(kSmith);
  RightClick(map, 4);
  EXPECT_FALSE(menu->IsVisibleM());
  SRoleProp odd;
  odd.roleId = (uint64_t(2) << 60) | 7;
  odd.SetName(kGuard, SRoleProp::kNameSize);
  scene->OnPlayerAppear({}, odd);
  RightClick(map, 5);
  EXPECT_FALSE(menu->IsVisibleM());
  EXPECT_EQ(menu->targetId, 0u);

  // The menu goes with the window.
  const uint32_t handle = menu->GetHandle();
  Release(map, "CloseBtn");
  for (int i = 0; i < 200 && RDWndBaseCL::FromHandle(handle) != nullptr; ++i) {
    RDGetUIManager()->RenderM(&canvas);
    RDGuiUpDatedataM();
  }
  EXPECT_EQ(RDWndBaseCL::FromHandle(handle), nullptr);
}

TEST_F(BigMapMarks, NpcMarksTheirNamesAndExitLabels) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const auto point = [map](int32_t x, int32_t y) {
    return RDPoint{int32_t(map->GetScaleX() * float(x) * map->GetZoomX()),
                   int32_t(map->GetScaleY() * float(y) * map->GetZoomY())};
  };
  map->UpDatedataM();
  const RDPoint smith = point(30, 3), guard = point(12, 6);
  std::vector<std::string> lines = Lines(RunToRedraw(map));
  const auto fill = [](RDPoint p) {
    char line[64];
    std::snprintf(line, sizeof line, "fill %d %d %d %d FF79FF35", p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    return std::string(line);
  };
  // One mark per NPC (the smith at his first placement), in key order.
  EXPECT_EQ(Only(lines, "fill"), (std::vector<std::string>{fill(guard), fill(smith)}));
  // The exit labels in their font, the font put back after them.
  const RDPoint road = point(30, 15), east = point(2, 25);
  char label[96];
  std::snprintf(label, sizeof label, "text %d %d FFFFF000 东路", road.x, road.y);
  const std::vector<std::string> texts = Only(lines, "text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], label);
  std::snprintf(label, sizeof label, "text %d %d FFFFF000 %s", east.x, east.y, std::string(20, 'E').c_str());
  EXPECT_EQ(texts[1], label);
  EXPECT_EQ(canvas.GetFontName(), "system");

  // The mouse on the guard's square (its corner counts): his name 20 pixels
  // up and left of it.
  MouseOver(map, guard.x + 2, guard.y - 2);
  lines = Lines(RunToRedraw(map));
  std::snprintf(label, sizeof label, "text %d %d FFFFF000 Guard", guard.x + 2 - 20, guard.y - 2 - 20);
  EXPECT_EQ(Only(lines, "text " + std::to_string(guard.x + 2 - 20)), std::vector<std::string>{label});
  // Just outside: no name.
  MouseOver(map, guard.x + 3, guard.y);
  lines = Lines(RunToRedraw(map));
  EXPECT_EQ(Only(lines, "text").size(), 2u);
}

TEST_F(BigMapMarks, MonsterAreaIconsWithTheirTipsMadeAgainWithEachMap) {
  BigMapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  RDGuiUpDatedataM();
  auto* view = Child<RDWnd2DImageCL>(map, "BigMapCtrl");
  ASSERT_NE(view, nullptr);
  std::vector<std::string> icons;
  for (RDWndBaseCL* child : view->GetChildListM())
    icons.push_back(child->GetNameM());
  // Indexes over all rows: the cave's and the iconless boar's count.
  const std::string odd = std::string(20, 'k') + "_3";
  EXPECT_EQ(icons, (std::vector<std::string>{"wolf_2", odd}));
  auto* wolf = dynamic_cast<RDWnd2DImageCL*>(view->TryFindChildM("wolf_2"));
  ASSERT_NE(wolf, nullptr);
  EXPECT_EQ(wolf->GetImageID(), kWolfIcon);
  EXPECT_EQ(wolf->GetPosM(), (RDPoint{100, 50}));
  EXPECT_EQ(wolf->GetTipInfo(), "狼群");
  auto* unterminated = dynamic_cast<RDWnd2DBaseCL*>(view->TryFindChildM(odd));
  ASSERT_NE(unterminated, nullptr);
  EXPECT_EQ(unterminated->GetTipInfo(), std::string(1000, 't'));

  // Another map closes them; the cave's own icon is made.
  const BigMapRequest cave{"", "cave"};
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, &cave, 0);
  EXPECT_FALSE(wolf->IsAliveM());
  RDGuiUpDatedataM();
  icons.clear();
  for (RDWndBaseCL* child : view->GetChildListM())
    icons.push_back(child->GetNameM());
  EXPECT_EQ(icons, std::vector<std::string>{"bat_0"});
}

} // namespace bigmaplists
