// The world map: its icons from the WorldIcon table, a click that shows the
// big map on the icon's map, the vertical labels, and closing.
#include "Game/GUI/Hud/WorldMapWnd.h"
#include "MiniMapFixture.h"
#include "Platform/Window/VirtualKey.h"

namespace minimap {
namespace {

using WorldMapWndTest = MiniMapTest;

WorldMapWnd* WorldMap() { return GUIFormManager::GetInstance()->GetWorldMapWnd(); }

// Frames drawn and interface steps until a closed world map has faded out
// and gone from the desktop.
void SettleWorldMap() {
  // The search goes by name on the desktop because a closed map leaves the form manager at once
  // but stays a desktop child while it fades. Drawing advances the fade and the step after it
  // removes what has finished. The limit of 200 ends the loop if the window never goes, and the
  // caller is not told.
  for (int i = 0; i < 200 && RDGetDeskTop()->TryFindChildM("WorldMapWnd") != nullptr; ++i) {
    RDGetUIManager()->RenderM(GameMain::GetInstance()->GetCanvas());
    RDGuiUpDatedataM();
  }
  RDGuiUpDatedataM();
}

WorldMapWnd* OpenWorldMap() {
  // A map still fading from an earlier close is waited out first, so a test never has two world
  // maps on the desktop.
  SettleWorldMap();
  GUIFormManager::GetInstance()->ShowWorldMapWnd();
  RDGuiUpDatedataM();
  return WorldMap();
}

TEST_F(WorldMapWndTest, RowsBecomeIconsAtTheirPlaces) {
  ASSERT_NE(OpenMap(), nullptr);
  WorldMapWnd* world = OpenWorldMap();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->GetPosM().x, WorldMapWnd::kX);
  EXPECT_EQ(world->GetPosM().y, WorldMapWnd::kY);
  struct Case {
    const char* name;
    int32_t x, y;
    const char* label;
  };
  // A button's name is "WorldMapBtn" followed by its row's Id, so row 3 becomes WorldMapBtn3. Row
  // 7 covers an empty label.
  for (const Case& c : {Case{"WorldMapBtn3", 40, 50, "平原"}, Case{"WorldMapBtn7", 200, 90, ""}}) {
    SCOPED_TRACE(c.name);
    auto* icon = dynamic_cast<WorldIconButton*>(Child(world, c.name));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetPosM().x, c.x);
    EXPECT_EQ(icon->GetPosM().y, c.y);
    EXPECT_EQ(icon->GetImageID(), 1991000654u);
    EXPECT_EQ(icon->GetLabel(), c.label);
  }
}

TEST_F(WorldMapWndTest, LabelsStandInAColumnBesideTheImage) {
  ASSERT_NE(OpenMap(), nullptr);
  WorldMapWnd* world = OpenWorldMap();
  ASSERT_NE(world, nullptr);
  ICanvas* c = RDGetUICanvas();
  for (const char* name : {"WorldMapBtn3", "WorldMapBtn7"}) {
    SCOPED_TRACE(name);
    auto* icon = dynamic_cast<WorldIconButton*>(Child(world, name));
    ASSERT_NE(icon, nullptr);
    // Earlier frames have left records too; clearing them here leaves only what this one icon
    // draws.
    ClearRecords();
    icon->DrawM(c);
    const std::vector<Record> glyphs = Records(kOpDrawTextWide);
    if (icon->GetLabel().empty()) {
      EXPECT_TRUE(glyphs.empty()); // only the image
      continue;
    }
    // The 24 x 24 close-button picture, a 20-pixel font: two glyphs 17
    // apart, the column (17 x 2 + 3 = 37 high) centred on the image.
    ASSERT_EQ(glyphs.size(), 2u);
    int32_t ox = 0, oy = 0;
    c->GetOrigin(&ox, &oy);
    // Integer division truncates towards zero, so -13 / 2 gives -6: the column starts 6 pixels
    // above the image, and the glyphs stand at oy - 6 and oy + 11.
    const int32_t y0 = (24 - 37) / 2;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_EQ(glyphs[i].Word(0), 1u);
      EXPECT_EQ(glyphs[i].Int(1), ox + 24 + 2);
      EXPECT_EQ(glyphs[i].Int(2), oy + y0 + 17 * int32_t(i));
      EXPECT_EQ(glyphs[i].Word(8), WorldIconButton::kLabelColour);
    }
  }
}

TEST_F(WorldMapWndTest, AnIconShowsTheBigMapOnItsMapAndClosesTheWorldMap) {
  ASSERT_NE(OpenMap(), nullptr);
  MakeWindowsFor(GUIFormWindow::BigMapWindow);
  // The big map is not closed between the passes, so the second pass shows a window that already
  // exists. That is why the count of windows made stays 1 both times.
  for (const bool bigMapOpen : {false, true}) {
    SCOPED_TRACE(bigMapOpen);
    if (bigMapOpen)
      Forms()->ShowBigMapWindow();
    // Cleared after the optional show, so the list holds only the key that the click passes on,
    // which is row 3's KeyName.
    bigMap.keys.clear();
    WorldMapWnd* world = OpenWorldMap();
    ASSERT_NE(world, nullptr);
    Click(Child(world, "WorldMapBtn3"));
    EXPECT_EQ(bigMap.keys, std::vector<std::string>{"plain"});
    EXPECT_NE(Forms()->Get(GUIFormWindow::BigMapWindow), nullptr);
    EXPECT_EQ(WorldMap(), nullptr);
    EXPECT_EQ(made[GUIFormWindow::BigMapWindow], 1);
    RDGuiUpDatedataM();
  }
}

TEST_F(WorldMapWndTest, AnIconWhoseRowWentAfterAReloadDoesNothing) {
  ASSERT_NE(OpenMap(), nullptr);
  MakeWindowsFor(GUIFormWindow::BigMapWindow);
  WorldMapWnd* world = OpenWorldMap();
  ASSERT_NE(world, nullptr);
  // The new table keeps row 3 alone while the open window still has its button for row 7. The row
  // is therefore looked up at the click, and a miss leaves the world map open and makes no big
  // map.
  WriteTables(R"([{"Id": 3, "KeyName": "plain", "Icon": 1991000654, "BtnName": "x", "PosX": 40, "PosY": 50}])");
  Click(Child(world, "WorldMapBtn7"));
  EXPECT_TRUE(bigMap.keys.empty());
  EXPECT_EQ(WorldMap(), world);
  EXPECT_EQ(Forms()->Get(GUIFormWindow::BigMapWindow), nullptr);
}

TEST_F(WorldMapWndTest, EscapeAndTheCloseButtonCloseIt) {
  ASSERT_NE(OpenMap(), nullptr);
  WorldMapWnd* world = OpenWorldMap();
  ASSERT_NE(world, nullptr);
  Click(Child(world, "CloseBtn"));
  EXPECT_EQ(WorldMap(), nullptr);
  RDGuiUpDatedataM();
  // Opening again first waits for the map closed by the button, so Escape reaches a new window.
  ASSERT_NE(OpenWorldMap(), nullptr);
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkEscape, 0);
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyUp, Wnd::kVkEscape, 0);
  SettleWorldMap();
  EXPECT_EQ(WorldMap(), nullptr);
}

} // namespace
} // namespace minimap
