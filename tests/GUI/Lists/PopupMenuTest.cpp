// The pop-up menu: items and ids, sub-menus (also under items of
// sub-menus), hidden items, the layout in colour and image mode, sub-menus
// following the hovered item, leaf presses and 1800, and item texts cut at
// a character boundary.
#include <gtest/gtest.h>

#include "ListFixture.h"

namespace {

class PopupMenu : public ListTest {
protected:
  // Colour mode unless `withImages`: the menu pieces' pack "has not
  // arrived".
  void OpenMenus(bool withImages) {
    Open({{kIcon, Plain(12, 12)}},
         withImages ? std::set<uint32_t>{} : std::set<uint32_t>{GetResourceBucket(ids::kMenu)});
  }
  static constexpr uint32_t kIcon = 300200000;
  // Shows the menu at (100, 100) and draws a frame (a shown menu lies
  // outside the tree: its items join it when it is drawn).
  void ShowAt(RDWnd2DPopupMenuCL* menu) {
    menu->SetPosM(100, 100);
    menu->ShowPopupMenu(false);
    Frame();
  }
};

TEST_F(PopupMenu, IdsNeedNotBeUniqueFindGivesTheFirstDeleteRemovesAll) {
  OpenMenus(false);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  menu->AddItem(1, "first", 0, 0, 0);
  menu->AddItem(2, "other", 0, 0, 0);
  menu->AddItem(1, "second", 0, 0, 0);
  ASSERT_EQ(menu->GetItems().size(), 3u);
  EXPECT_STREQ(menu->FindItem(1)->text, "first");
  EXPECT_EQ(menu->FindItem(9), nullptr);
  const uint32_t h0 = menu->GetItems()[0].button->GetHandle();
  const uint32_t h2 = menu->GetItems()[2].button->GetHandle();
  menu->DelItem(1);
  menu->UpDatedataM();
  ASSERT_EQ(menu->GetItems().size(), 1u);
  EXPECT_EQ(menu->GetItems()[0].id, 2);
  EXPECT_EQ(RDWndBaseCL::FromHandle(h0), nullptr);
  EXPECT_EQ(RDWndBaseCL::FromHandle(h2), nullptr);
  EXPECT_EQ(menu->GetSizeM().height, 20);
  menu->DelItem(42); // unknown: nothing
  EXPECT_EQ(menu->GetItems().size(), 1u);
  menu->Release();
}

TEST_F(PopupMenu, ItemsGoUnderTheirParentItemWhereverItLies) {
  OpenMenus(false);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  menu->AddItem(1, "a", 0, 0, 0);
  menu->AddItem(2, "b", 0, 0, 0);
  menu->AddItem(11, "a1", 0, 1, 0);    // a's sub-menu
  menu->AddItem(111, "a11", 0, 11, 0); // under an item that lies in that sub-menu
  menu->AddItem(3, "c", 0, 77, 0);     // no such parent: here
  ASSERT_EQ(menu->GetItems().size(), 3u);
  RDWnd2DPopupMenuCL* sub = menu->FindItem(1)->subMenu;
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetNameM(), "menu_1");
  ASSERT_EQ(sub->GetItems().size(), 1u);
  RDWnd2DPopupMenuCL* subSub = menu->FindItem(11)->subMenu;
  ASSERT_NE(subSub, nullptr);
  EXPECT_EQ(subSub->GetParentMenu(), sub); // beside its item, in the sub-menu
  EXPECT_EQ(subSub->GetTopMenu(), menu);
  EXPECT_STREQ(menu->FindItem(111)->text, "a11");
  EXPECT_EQ(menu->FindItem(111), &subSub->GetItems()[0]);
  // Placed at the right edge of their items.
  ShowAt(menu);
  EXPECT_EQ(sub->GetPosM(), (RDPoint{menu->GetSizeM().width, 0}));
  EXPECT_EQ(subSub->GetPosM(), (RDPoint{sub->GetSizeM().width, 0}));
  EXPECT_TRUE(menu->FindItem(1)->button->hasSubMenu);
  EXPECT_FALSE(menu->FindItem(2)->button->hasSubMenu);
  menu->Release();
}

// An item whose parent id is its own id opens a sub-menu a level deeper
// each time (a script may ask for that without end): levels stop at the
// limit, each item refused there, and the menu still goes in one piece.
TEST_F(PopupMenu, SubMenusNestAtMostTheLimitOfLevels) {
  OpenMenus(false);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  menu->AddItem(5, "x", 0, 0, 0);
  for (int i = 0; i < RDWnd2DPopupMenuCL::kMaxLevels + 10; ++i)
    menu->AddItem(5, "x", 0, 5, 0);
  int32_t deepest = 0;
  for (RDWnd2DPopupMenuCL* level = menu; level != nullptr;) {
    deepest = level->GetMenuLevel();
    RDWnd2DPopupMenuCL* next = nullptr;
    for (const MenuItem& item : level->GetItems())
      if (item.subMenu != nullptr)
        next = item.subMenu;
    level = next;
  }
  EXPECT_EQ(deepest, RDWnd2DPopupMenuCL::kMaxLevels - 1);
  EXPECT_NE(menu->FindItem(5), nullptr);
  menu->Release();
}

TEST_F(PopupMenu, WidthsInColourModeFollowTheLongestTextIconsAndSubMenus) {
  OpenMenus(false);
  TestFont::Widths()['w'] = 10;
  const std::string hundred(10, 'w');
  struct Case {
    const char* what;
    int32_t icon;
    bool subMenu;
    int32_t width;
    int32_t textOffset;
  };
  const Case cases[] = {{"plain", 0, false, 110, 5},
                        {"icon", int32_t(kIcon), false, 130, 25},
                        {"icon and sub-menu", int32_t(kIcon), true, 150, 25}};
  for (const Case& c : cases) {
    auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
    menu->AddItem(1, "x", 0, 0, 0);
    menu->AddItem(2, hundred, c.icon, 0, 0);
    if (c.subMenu)
      menu->AddItem(3, "s", 0, 1, 0);
    EXPECT_EQ(menu->GetSizeM(), (RDSize{c.width, 40})) << c.what;
    EXPECT_EQ(menu->FindItem(2)->button->textOffset, c.textOffset) << c.what;
    EXPECT_EQ(menu->FindItem(2)->button->GetSizeM(), (RDSize{c.width, 20})) << c.what;
    menu->Release();
  }
}

TEST_F(PopupMenu, AHiddenItemKeepsItsPlaceAndTakesNoHeight) {
  OpenMenus(false);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  for (int id = 1; id <= 3; ++id)
    menu->AddItem(id, "item" + std::to_string(id), 0, 0, 0);
  menu->SetItemVisible(2, false);
  EXPECT_EQ(menu->GetSizeM().height, 60); // until the next layout
  ShowAt(menu);
  EXPECT_EQ(menu->GetSizeM().height, 40);
  EXPECT_EQ(menu->GetItems()[1].id, 2);
  EXPECT_FALSE(menu->FindItem(2)->button->IsVisibleM());
  EXPECT_EQ(menu->FindItem(3)->button->GetPosM(), (RDPoint{0, 20}));
  // Drawn: two items' texts.
  EXPECT_EQ(ListTextsOf(Frame()).size(), 2u);
  menu->SetAllItemVisible(true);
  ShowAt(menu);
  EXPECT_EQ(menu->GetSizeM().height, 60);
  Manager()->SetPopupMenu(nullptr, false);
  menu->Release();
}

TEST_F(PopupMenu, SubMenusFollowTheHoveredItem) {
  OpenMenus(false);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  menu->AddItem(1, "more", 0, 0, 0);
  menu->AddItem(2, "leaf", 0, 0, 0);
  menu->AddItem(11, "inner", 0, 1, 0);
  ShowAt(menu);
  RDWnd2DPopupMenuCL* sub = menu->FindItem(1)->subMenu;
  ASSERT_NE(sub, nullptr);
  EXPECT_FALSE(sub->IsVisibleM());
  const int32_t w = menu->GetSizeM().width;
  struct Case {
    const char* what;
    int32_t x, y;
    bool subVisible;
  };
  const Case cases[] = {
      {"on the item", 110, 110, true},       {"onto its sub-menu", 100 + w + 5, 110, true},
      {"back on the item", 110, 110, true},  {"on the other item", 110, 130, false},
      {"on the item again", 110, 110, true}, {"off both", 600, 500, false},
  };
  for (const Case& c : cases) {
    Move(c.x, c.y);
    EXPECT_EQ(sub->IsVisibleM(), c.subVisible) << c.what;
    EXPECT_TRUE(menu->IsVisibleM()) << c.what;
    EXPECT_EQ(Manager()->GetPopupMenu(), menu) << c.what;
  }
  Manager()->SetPopupMenu(nullptr, false);
  menu->Release();
}

// A handler may empty or release the menu whose button it was raised by:
// the buttons and the menu stay until the choice returns.
TEST_F(PopupMenu, RemovalsAskedDuringAChoiceWaitForItToReturn) {
  OpenMenus(false);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  menu->AddItem(1, "a", 0, 0, 0);
  menu->AddItem(2, "b", 0, 0, 0);
  const uint32_t self = menu->GetHandle();
  const uint32_t pressed = menu->GetItems()[0].button->GetHandle();
  bool inChoice = false, pressedLive = false;
  menu->RegistEventM(GuiEvent::kMenuChoose, [&](const EventDataD&) {
    menu->ClearItems();
    inChoice = menu->InChoice();
    pressedLive = RDWndBaseCL::FromHandle(pressed) != nullptr;
  });
  ShowAt(menu);
  Click(110, 110);
  EXPECT_TRUE(inChoice);
  EXPECT_TRUE(pressedLive);
  EXPECT_TRUE(menu->GetItems().empty());
  EXPECT_EQ(RDWndBaseCL::FromHandle(pressed), nullptr);
  EXPECT_FALSE(menu->InChoice());

  menu->AddItem(3, "c", 0, 0, 0);
  bool menuLive = false;
  menu->RegistEventM(GuiEvent::kMenuChoose, [&](const EventDataD&) {
    menu->ReleaseWhenIdle();
    menuLive = RDWndBaseCL::FromHandle(self) != nullptr;
  });
  ShowAt(menu);
  Click(110, 110);
  EXPECT_TRUE(menuLive);
  EXPECT_EQ(RDWndBaseCL::FromHandle(self), nullptr);
  EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
  Frame();
}

TEST_F(PopupMenu, ALeafPressRaises1800OnTheTopMenuAndClosesIt) {
  OpenMenus(false);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  menu->AddItem(1, "more", 0, 0, 0);
  menu->AddItem(2, "leaf", 0, 0, 0);
  menu->AddItem(11, "inner", 0, 1, 0);
  Log(menu, {GuiEvent::kMenuChoose});
  ShowAt(menu);
  // An item with a sub-menu does nothing.
  Click(110, 110);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Manager()->GetPopupMenu(), menu);
  // A leaf of the sub-menu: on the top menu, with its id.
  Move(110, 110);
  Click(100 + menu->GetSizeM().width + 5, 110);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1800 11,0,0"});
  EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
  ShowAt(menu);
  Click(110, 130);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1800 2,0,0"});
  EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
  // A handler may release the menu.
  ShowAt(menu);
  menu->RegistEventM(GuiEvent::kMenuChoose, [](const EventDataD& e) { e.sender->Release(); });
  Click(110, 130);
  EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
  Frame();
}

TEST_F(PopupMenu, ImageModeDrawsTheFramePiecesAndStateImages) {
  OpenMenus(true);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  menu->AddItem(1, "a", 0, 0, int32_t(ids::kButton));
  menu->AddItem(2, "b", int32_t(kIcon), 0, int32_t(ids::kButton));
  ShowAt(menu);
  // 64 wide (the top piece), items below its 18 pixels, 18 high each (the
  // item piece).
  EXPECT_EQ(menu->GetSizeM(), (RDSize{64, 18 + 36}));
  EXPECT_EQ(menu->FindItem(2)->button->GetPosM(), (RDPoint{0, 36}));
  const std::vector<Record> records = Frame();
  EXPECT_EQ(Texts(PiecesOf(records)),
            (std::vector<std::string>{At(ids::kMenu + 1, 100, 118), At(ids::kButton, 100, 118),
                                      At(ids::kMenu + 1, 100, 136), At(ids::kButton, 100, 136), At(kIcon, 106, 136),
                                      At(ids::kMenu, 100, 100), At(ids::kMenu + 2, 100, 154)}));
  // Centred text without an icon, at the offset with one; image-mode colours.
  EXPECT_EQ(ListTextsOf(records), (std::vector<std::string>{TextAt("a", 100 + 29, 118 + 3, 0xFFA6926Au),
                                                            TextAt("b", 100 + 0, 136 + 3, 0xFFA6926Au)}));
  Manager()->SetPopupMenu(nullptr, false);
  menu->Release();
}

TEST_F(PopupMenu, ItemTextsAreCutAtACharacterBoundary) {
  OpenMenus(false);
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  const std::string wide = "\xD6\xD0"; // one two-byte character
  struct Case {
    std::string text;
    size_t kept;
  };
  const Case cases[] = {{std::string(252, 'a') + wide, 254},
                        {std::string(253, 'a') + wide, 253},
                        {std::string(300, 'a'), 254},
                        {std::string(100, 'a') + wide + "b", 103}};
  int id = 1;
  for (const Case& c : cases) {
    menu->AddItem(id, c.text, 0, 0, 0);
    const std::string kept = menu->FindItem(id)->text;
    EXPECT_EQ(kept.size(), c.kept) << c.text.size();
    EXPECT_EQ(kept, c.text.substr(0, c.kept));
    EXPECT_EQ(menu->FindItem(id)->button->GetTextM(), kept);
    ++id;
  }
  menu->Release();
}

} // namespace
