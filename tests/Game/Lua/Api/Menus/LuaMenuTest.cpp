// The combo box, pop-up menu, rich edit and item cell methods as scripts call
// them, with mouse and key messages through the UI manager on a 1024 x 768
// desktop.
#include <string>
#include <utility>
#include <vector>

#include "Core/Pack/PackRecord.h"
#include "Core/Texture/InfoTexture.h"
#include "GUI/RecordingCanvas.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Lua/Api/Controls/ControlFixture.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/WindowMessage.h"

namespace luamenus {
namespace {

// The test font and a few images: the combo's drop button (16 x 16), menu
// item states (120 x 20, four ids) and a rich edit picture (16 x 16).
class MenuCanvas : public RecordingCanvas {
public:
  static constexpr uint32_t kDropButton = 1900000300;
  static constexpr uint32_t kItemStates = 1900000310;
  static constexpr uint32_t kPicture = 5;
  MenuCanvas() : RecordingCanvas(1024, 768) {}
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    const std::pair<int, int> size = SizeOf(id);
    if (size.first == 0)
      return {};
    auto* texture = new InfoTexture(PackRecord{}, this);
    texture->SetId(id);
    texture->SetWidth(size.first);
    texture->SetHeight(size.second);
    return RDSmartPtr<ITexture>(texture);
  }
  int32_t IsImageAvailable(uint32_t id) override { return SizeOf(id).first != 0 ? 1 : 0; }

private:
  static std::pair<int, int> SizeOf(uint32_t id) {
    if (id == kDropButton || id == kPicture)
      return {16, 16};
    if (id >= kItemStates && id < kItemStates + 4)
      return {120, 20};
    return {0, 0};
  }
};

// Whether the UI manager shows a pop-up menu, for handlers to ask.
int PopupShownForTest(lua_State* L) {
  lua_pushboolean(L, RDGetUIManager()->GetPopupMenu() != nullptr);
  return 1;
}

class MenuTest : public luacontrols::ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    RDGetUIManager()->SetCanvas(&canvas_);
    Post(Wnd::kMsgSize, 0, Wnd::MakePointParam(1024, 768));
    lua_register(L(), "PopupShown", PopupShownForTest);
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    ControlTest::TearDown();
  }
  static bool Post(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return RDGetUIManager()->PostMessageM(nullptr, msg, wparam, lparam);
  }
  static void Move(int32_t x, int32_t y) { Post(Wnd::kMsgMouseMove, 0, Wnd::MakePointParam(x, y)); }
  static void Click(int32_t x, int32_t y) {
    Move(x, y);
    Post(Wnd::kMsgLButtonDown, Wnd::kMkLButton, Wnd::MakePointParam(x, y));
    Post(Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(x, y));
  }
  static void RightClick(int32_t x, int32_t y) {
    Move(x, y);
    Post(Wnd::kMsgRButtonDown, 0, Wnd::MakePointParam(x, y));
    Post(Wnd::kMsgRButtonUp, 0, Wnd::MakePointParam(x, y));
  }
  static bool Gone(uint32_t handle) { return RDWndBaseCL::FromHandle(handle) == nullptr; }

  MenuCanvas canvas_;
};

class ComboBox : public MenuTest {};
class ScriptMenus : public MenuTest {
protected:
  // A menu made by the script for root_, current afterwards.
  RDWnd2DPopupMenuCL* CreateMenu(const char* name = "Menu1") {
    MakeCurrent(root_);
    if (Call(std::string("Lua_MenuCreate('") + name + "')") != "true")
      return nullptr;
    return dynamic_cast<RDWnd2DPopupMenuCL*>(LuaHelp::GetTemporaryWnd());
  }
  // Items 1 (top) and 2 (in the sub-menu of 1), the handler of 1800 bound,
  // the menu shown at (100, 100).
  RDWnd2DPopupMenuCL* ShownMenuWithHandler(const std::string& handlerBody) {
    RDWnd2DPopupMenuCL* menu = CreateMenu();
    if (!menu)
      return nullptr;
    EXPECT_EQ(Run("function OnMenu(m, id, a, b) choice = string.format('%d,%d,%d,%d', m, id, a, b); "
                  "during = Temporary; shownDuring = PopupShown(); " +
                  handlerBody + " end"),
              "");
    EXPECT_EQ(Run("UI:Lua_MenuAddItem(1, 'File', 0, 0, 0); UI:Lua_MenuAddItem(2, 'Open', 0, 1, 0); "
                  "UI:Lua_WndRegistScript(1800, 'OnMenu'); UI:Lua_WndSetPosM(100, 100); "
                  "UI:Lua_MenuShowPopupMenu(false)"),
              "");
    return menu;
  }
  // Opens item 1's sub-menu and presses item 2 in it.
  void ChooseItem2(RDWnd2DPopupMenuCL* menu) {
    Move(105, 105);
    Click(100 + menu->GetSizeM().width + 5, 105);
  }
};
class RichEdit : public MenuTest {};
class ItemCell : public MenuTest {};

TEST_F(ComboBox, RowsSelectionTextAndLayout) {
  auto* box = new RDWnd2DComboBoxCL("Combo", root_, MenuCanvas::kDropButton, 10, 10, 100, 20, 60, 0, 0);
  MakeCurrent(box);
  struct Case {
    const char* snippet;
    const char* call;
    const char* answer;
  } cases[] = {
      {"", "Lua_ComboBoxGetCurSelect() and LuaRet", "0"},
      {"", "Lua_ComboBoxGetCurSelectID() and LuaRet", "0"},
      {"UI:Lua_ComboBoxAddString('a', 10); UI:Lua_ComboBoxAddString('b', 20); UI:Lua_ComboBoxAddString('c', 30)",
       "Lua_ComboBoxSetCurSelect(5)", "true"},
      {"", "Lua_ComboBoxGetCurSelect() and LuaRet", "0"},
      {"", "Lua_ComboBoxGetText() and LuaRet", "''"},
      {"UI:Lua_ComboBoxSetCurSelect(-1)", "Lua_ComboBoxGetCurSelect() and LuaRet", "0"},
      {"UI:Lua_ComboBoxSetCurSelect(1)", "Lua_ComboBoxGetText() and LuaRet", "'b'"},
      {"", "Lua_ComboBoxGetCurSelect() and LuaRet", "1"},
      {"", "Lua_ComboBoxGetCurSelectID() and LuaRet", "20"},
      {"UI:Lua_ComboBoxAddString('d', -1); UI:Lua_ComboBoxSetCurSelect(3)", "Lua_ComboBoxGetCurSelectID() and LuaRet",
       "4294967295"},
      {"UI:Lua_ComboBoxSetText('typed')", "Lua_ComboBoxGetText() and LuaRet", "'typed'"},
      {"UI:Lua_WndSetTextM('again')", "Lua_ComboBoxGetText() and LuaRet", "'again'"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.snippet), "") << c.snippet;
    EXPECT_EQ(Call(c.call), c.answer) << c.snippet << " / " << c.call;
  }
  EXPECT_EQ(box->GetEdit()->GetTextM(), "again");

  // The drop button at the right edge, centred; the edit fills the rest.
  ASSERT_EQ(Call("Lua_ComboBoxSetEditSize(120, 20)"), "true");
  EXPECT_EQ(box->GetSizeM().width, 120);
  EXPECT_EQ(box->GetButton()->GetPosM().x, 104);
  EXPECT_EQ(box->GetButton()->GetPosM().y, 2);
  EXPECT_EQ(box->GetEdit()->GetSizeM().width, 104);
  ASSERT_EQ(Call("Lua_ComboBoxSetListLength(90)"), "true");
  EXPECT_EQ(box->GetList()->GetSizeM().height, 90);
  EXPECT_EQ(box->GetList()->GetSizeM().width, 120);
  ASSERT_EQ(Call("Lua_ComboBoxSetScrollBarImage(1, 2, 3, 4)"), "true");
  ASSERT_EQ(Call("Lua_ComboBoxSetListFillImage(0)"), "true");
  // A new drop button image rebuilds the children: the old button is gone
  // (its handle names nothing; its address may be reused) and the new one
  // shows the image.
  ASSERT_NE(box->GetButton(), nullptr);
  ASSERT_EQ(box->GetButton()->GetImageID(), MenuCanvas::kDropButton);
  const uint32_t oldButton = box->GetButton()->GetHandle();
  ASSERT_EQ(Call("Lua_ComboBoxSetImageID(" + std::to_string(MenuCanvas::kPicture) + ")"), "true");
  ASSERT_NE(box->GetButton(), nullptr);
  EXPECT_EQ(RDWndBaseCL::FromHandle(oldButton), nullptr);
  EXPECT_EQ(box->GetButton()->GetImageID(), MenuCanvas::kPicture);
}

TEST_F(ScriptMenus, CreateFindAndFillAMenu) {
  RDWnd2DPopupMenuCL* menu = CreateMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetNameM(), "Menu1");
  EXPECT_EQ(menu->GetParentM(), nullptr);
  EXPECT_EQ(menu->GetItemHeight(), 20);
  EXPECT_EQ(Ret(), H(menu));
  EXPECT_EQ(Temp(), H(menu));
  EXPECT_EQ(root_->GetProperty("WndMenu"), H(menu));
  MakeCurrent(root_);
  Do("LuaRet = 0");
  ASSERT_EQ(Call("Lua_MenuGetMenu()"), "true");
  EXPECT_EQ(Ret(), H(menu));
  EXPECT_EQ(Temp(), H(menu));

  // Item 2 goes into the sub-menu of item 1, made on first use.
  ASSERT_EQ(Run("UI:Lua_MenuAddItem(1, 'File', 0, 0, 0); UI:Lua_MenuAddItem(2, 'Open', 300200000, 1, 0); "
                "UI:Lua_MenuAddItem(3, 'Quit', 0, 99, 1900000310)"),
            "");
  ASSERT_EQ(menu->GetItems().size(), 2u);
  const MenuItem& file = menu->GetItems()[0];
  ASSERT_NE(file.subMenu, nullptr);
  EXPECT_EQ(file.subMenu->GetNameM(), "menu_1");
  ASSERT_EQ(file.subMenu->GetItems().size(), 1u);
  EXPECT_EQ(file.subMenu->GetItems()[0].button->GetNameM(), "btn_2");
  EXPECT_EQ(file.subMenu->GetItems()[0].icon, 300200000);
  // An item with a button image takes its four states and the menu its size.
  const MenuItem& quit = menu->GetItems()[1];
  EXPECT_EQ(quit.button->GetNameM(), "btn_3");
  EXPECT_EQ(quit.button->stateImages[0], int32_t(MenuCanvas::kItemStates));
  EXPECT_EQ(quit.button->stateImages[3], int32_t(MenuCanvas::kItemStates + 3));
  RDWnd2DPopupMenuCL* sub = file.subMenu;

  // A text of 300 bytes keeps 254, not ending inside a two-byte character.
  const std::string longText = "a" + std::string(299, '\xB0');
  Do("UI:Lua_MenuAddItem(4, '" + longText + "', 0, 0, 0)");
  EXPECT_EQ(std::string(menu->FindItem(4)->text), longText.substr(0, 253));

  // Visibility: an unknown id changes nothing; all items of this menu, not
  // of its sub-menus.
  ASSERT_EQ(Call("Lua_MenuSetItemVisiable(77, false)"), "true");
  for (const MenuItem& item : menu->GetItems())
    EXPECT_TRUE(item.button->shown);
  ASSERT_EQ(Call("Lua_MenuSetAllItemVisiable(false)"), "true");
  for (const MenuItem& item : menu->GetItems())
    EXPECT_FALSE(item.button->shown);
  EXPECT_TRUE(sub->GetItems()[0].button->shown);
  ASSERT_EQ(Call("Lua_MenuSetItemVisiable(2, false)"), "true");
  EXPECT_FALSE(sub->GetItems()[0].button->shown);

  // Item 2 leaves the sub-menu; emptying leaves a menu that takes items
  // again, its owner's property untouched.
  const uint32_t btn2 = sub->GetItems()[0].button->GetHandle();
  ASSERT_EQ(Call("Lua_MenuDelItem(2)"), "true");
  EXPECT_TRUE(sub->GetItems().empty());
  EXPECT_TRUE(Gone(btn2));
  const uint32_t subHandle = sub->GetHandle();
  ASSERT_EQ(Call("Lua_MenuDestroyMenu()"), "true");
  EXPECT_TRUE(menu->GetItems().empty());
  EXPECT_TRUE(Gone(subHandle));
  EXPECT_EQ(root_->GetProperty("WndMenu"), H(menu));
  ASSERT_EQ(Call("Lua_MenuAddItem(5, 'Again', 0, 0, 0)"), "true");
  EXPECT_EQ(menu->GetItems().size(), 1u);
  EXPECT_FALSE(LuaLogWritten());
}

TEST_F(ScriptMenus, PopupPlacement) {
  RDWnd2DPopupMenuCL* menu = CreateMenu();
  ASSERT_NE(menu, nullptr);
  // Four items of 120 x 20 make a menu of 120 x 80.
  ASSERT_EQ(Run("for id = 1, 4 do UI:Lua_MenuAddItem(id, 'x', 0, 0, 1900000310) end"), "");
  struct Case {
    int32_t mx, my;
    const char* call;
    int32_t x, y;
  } cases[] = {
      {1000, 700, "Lua_MenuShowPopupMenu(true)", 903, 687},
      {100, 100, "Lua_MenuShowPopupMenu(true)", 99, 99},
      {500, 500, "Lua_WndSetPosM(300, 200) and UI:Lua_MenuShowPopupMenu(false)", 300, 200},
  };
  for (const Case& c : cases) {
    Move(c.mx, c.my);
    ASSERT_EQ(Call(c.call), "true") << c.call;
    EXPECT_EQ(menu->GetSizeM().width, 120);
    EXPECT_EQ(menu->GetSizeM().height, 80);
    EXPECT_EQ(menu->GetPosM().x, c.x) << c.mx;
    EXPECT_EQ(menu->GetPosM().y, c.y) << c.my;
    EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), menu);
  }
  // A key drops the pop-up; flushing shows the top menu again.
  Post(Wnd::kMsgKeyDown, 'A', 0);
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), nullptr);
  menu->SetVisibleM(false);
  ASSERT_EQ(Call("Lua_MenuFlushMenu()"), "true");
  EXPECT_TRUE(menu->IsVisibleM());
}

TEST_F(ScriptMenus, AChoiceRunsTheHandlerOfTheTopMenu) {
  RDWnd2DPopupMenuCL* menu = ShownMenuWithHandler("");
  ASSERT_NE(menu, nullptr);
  // Item 1 only opens its sub-menu.
  Click(105, 105);
  EXPECT_EQ(Eval("choice"), "nil");
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), menu);
  ChooseItem2(menu);
  EXPECT_EQ(Eval("choice"), "'" + H(menu) + ",2,0,0'");
  EXPECT_EQ(Eval("during"), H(menu));
  EXPECT_EQ(Eval("shownDuring"), "false");
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), nullptr);
  EXPECT_FALSE(LuaLogWritten());
}

TEST_F(ScriptMenus, DeletingMenus) {
  // Deleted through its owner: the property and the handle go with it.
  RDWnd2DPopupMenuCL* menu = ShownMenuWithHandler("");
  ASSERT_NE(menu, nullptr);
  const uint32_t handle = menu->GetHandle();
  ASSERT_EQ(RDGetUIManager()->GetPopupMenu(), menu);
  MakeCurrent(root_);
  Do("LuaRet = 'keep'");
  ASSERT_EQ(Call("Lua_MenuDeleteMenu()"), "true");
  EXPECT_TRUE(Gone(handle));
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), nullptr);
  EXPECT_EQ(root_->GetProperty("WndMenu"), "");
  EXPECT_EQ(Call("Lua_MenuGetMenu()"), "false");
  EXPECT_EQ(Call("Lua_MenuDeleteMenu()"), "false");
  EXPECT_EQ(Ret(), "'keep'");
  MakeCurrent(root_);
  Do("UI:Lua_WndAddProperty('WndMenu', 'junk')");
  EXPECT_EQ(Call("Lua_MenuGetMenu()"), "false");

  // A released owner frees its menus, also the first one a second
  // creation replaced in "WndMenu".
  auto* owner = new RDWnd2DBaseCL("Owner", RDGetDeskTop(), 0);
  MakeCurrent(owner);
  ASSERT_EQ(Call("Lua_MenuCreate('First')"), "true");
  const uint32_t first = LuaHelp::GetTemporary();
  MakeCurrent(owner);
  ASSERT_EQ(Call("Lua_MenuCreate('Second')"), "true");
  const uint32_t second = LuaHelp::GetTemporary();
  EXPECT_EQ(owner->GetProperty("WndMenu"), std::to_string(second));
  owner->CloseM();
  Step();
  EXPECT_TRUE(Gone(first));
  EXPECT_TRUE(Gone(second));
  EXPECT_EQ(ScriptMenuKeeper::Instance().Count(), 0u);
}

// A script making a menu at every click: the owner keeps its newest menus,
// the oldest are freed, and "WndMenu" names the newest.
TEST_F(ScriptMenus, AnOwnerKeepsItsNewestMenus) {
  std::vector<uint32_t> made;
  for (int i = 0; i < 40; ++i) {
    RDWnd2DPopupMenuCL* menu = CreateMenu();
    ASSERT_NE(menu, nullptr);
    made.push_back(menu->GetHandle());
  }
  Step();
  EXPECT_EQ(ScriptMenuKeeper::Instance().Count(), ScriptMenuKeeper::kMenusPerOwner);
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(Gone(made[i]), i + ScriptMenuKeeper::kMenusPerOwner < made.size()) << i;
  EXPECT_EQ(root_->GetProperty("WndMenu"), std::to_string(made.back()));
  ScriptMenuKeeper::Instance().FreeAll();
}

// Handlers that delete or empty the menu whose button is being pressed: the
// removal waits for the choice to return (the sanitizer watches the rest).
TEST_F(ScriptMenus, AHandlerMayDeleteOrEmptyItsOwnMenu) {
  struct Case {
    const char* body;
    bool menuLives;
    size_t topItems;
    size_t subItems;
  } cases[] = {
      {"Temporary = owner; UI:Lua_MenuDeleteMenu()", false, 0, 0},
      {"UI:Lua_MenuDestroyMenu()", true, 0, 0},
      {"UI:Lua_MenuDelItem(id)", true, 1, 0},
      {"UI:Lua_MenuDelItem(1)", true, 0, 0},
  };
  for (const Case& c : cases) {
    Do("owner = " + H(root_));
    RDWnd2DPopupMenuCL* menu = ShownMenuWithHandler(c.body);
    ASSERT_NE(menu, nullptr);
    const uint32_t handle = menu->GetHandle();
    RDWnd2DPopupMenuCL* sub = menu->GetItems()[0].subMenu;
    const uint32_t pressed = sub->GetItems()[0].button->GetHandle();
    ChooseItem2(menu);
    EXPECT_EQ(Eval("choice"), "'" + std::to_string(handle) + ",2,0,0'") << c.body;
    EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), nullptr) << c.body;
    Step();
    EXPECT_EQ(!Gone(handle), c.menuLives) << c.body;
    if (c.menuLives) {
      EXPECT_EQ(menu->GetItems().size(), c.topItems) << c.body;
      if (c.topItems > 0) {
        EXPECT_EQ(menu->GetItems()[0].subMenu->GetItems().size(), c.subItems) << c.body;
      }
      EXPECT_TRUE(Gone(pressed)) << c.body;
      MakeCurrent(menu);
      EXPECT_EQ(Call("Lua_MenuAddItem(9, 'New', 0, 0, 0)"), "true") << c.body;
      MakeCurrent(root_);
      EXPECT_EQ(Call("Lua_MenuDeleteMenu()"), "true") << c.body;
    }
    EXPECT_TRUE(Gone(handle)) << c.body;
    Do("choice = nil");
  }
  EXPECT_EQ(ScriptMenuKeeper::Instance().Count(), 0u);
  EXPECT_FALSE(LuaLogWritten());
}

// A recording link helper.
class LinkClicks : public RoleWindowForm {
public:
  void HyperLinkHelper_OnLinkClick(RDWnd2DRichEditCL* edit, RDWndBaseCL* window) override {
    calls.emplace_back(edit, window);
  }
  std::vector<std::pair<RDWnd2DRichEditCL*, RDWndBaseCL*>> calls;
};

TEST_F(RichEdit, ContentClicksAndItemColours) {
  auto* rich = new RDWnd2DRichEditCL("Rich", root_, 0, 0, 250, 150, 0, 0);
  Step(); // joins the tree: it takes the mouse
  MakeCurrent(rich);
  // Laid out from x 20, y 10, 200 wide and 100 high: the link at the
  // content's corner is hit there.
  ASSERT_EQ(Call("Lua_RichEditSetContentRect(10, 20, 100, 200)"), "true");
  EXPECT_EQ(rich->GetViewWidth(), 200);
  EXPECT_EQ(rich->GetViewHeight(), 100);
  ASSERT_EQ(Call("Lua_RichEditAppendString('#LINK<STR:go>#')"), "true");
  ASSERT_EQ(rich->GetTextItemCount(), 1);
  const int32_t x0 = 100 + 20 + 2, y0 = 50 + 10 + 2; // root_ lies at (100, 50)
  Do("LuaRet = 'keep'");
  EXPECT_EQ(Call("Lua_RichEditGetSelectClickString()"), "false"); // nothing clicked yet
  Click(x0, y0);
  EXPECT_EQ(Call("Lua_RichEditGetSelectClickString() and LuaRet"), "'go'");
  Move(x0 + 150, y0 + 80); // off the item, inside the rich edit
  Do("LuaRet = 'keep'");
  EXPECT_EQ(Call("Lua_RichEditGetSelectClickString()"), "false");
  EXPECT_EQ(Ret(), "'keep'");
  Click(x0 - 15, y0 - 8); // outside the content: no item
  EXPECT_EQ(Call("Lua_RichEditGetSelectClickString()"), "false");

  // The link action gets the rich edit and no window.
  LinkClicks links;
  Seams::InstallRoleWindows(&links);
  EXPECT_EQ(Call("Lua_RichEditLinkControl()"), "true");
  Seams::InstallRoleWindows(nullptr);
  ASSERT_EQ(links.calls.size(), 1u);
  EXPECT_EQ(links.calls[0].first, rich);
  EXPECT_EQ(links.calls[0].second, nullptr);

  // Items: a, b (a link), c, a picture, d, e (a link), f.
  ASSERT_EQ(Run("UI:Lua_RichEditClear(); UI:Lua_RichEditSetDefaultTextColor(0xFF102030); "
                "UI:Lua_RichEditAppendString('a#LINK<STR:b>#c#IMAGE5#d#LINK<STR:e>#f')"),
            "");
  ASSERT_EQ(Call("Lua_RichEditGetTextItemCount() and LuaRet"), "7");
  ASSERT_EQ(rich->GetItem(3)->GetType(), RDWnd2DRichEditCL::RenderItem::kImage);
  std::vector<uint32_t> before;
  for (int32_t n = 0; n < 7; ++n)
    before.push_back(rich->GetTextItemColor(n));
  EXPECT_EQ(before[0], 0xFF102030u);
  struct Case {
    const char* call;
    std::vector<int32_t> changed; // items now of the alpha
    uint32_t alpha;
  } cases[] = {
      {"Lua_RichEditSetTextItemAlpha(2, 5, 128)", {2, 4}, 128},
      {"Lua_RichEditSetTextItemAlpha(5, 2, 64)", {}, 64},
      {"Lua_RichEditSetTextItemAlpha(-3, 1, 300)", {0}, 44}, // 300 mod 256
      {"Lua_RichEditSetTextItemAlpha(0, 2147483647, 16)", {0, 1, 2, 4, 5, 6}, 16},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> expected = before;
    for (int32_t n : c.changed)
      expected[size_t(n)] = (c.alpha << 24) | (before[size_t(n)] & 0xFFFFFFu);
    ASSERT_EQ(Call(c.call), "true") << c.call;
    std::vector<uint32_t> now;
    for (int32_t n = 0; n < 7; ++n)
      now.push_back(rich->GetTextItemColor(n));
    EXPECT_EQ(now, expected) << c.call;
    before = now;
  }
  EXPECT_EQ(rich->GetTextItemColor(3), 0u); // the picture has none

  ASSERT_EQ(Call("Lua_RichEditSetEnable(false)"), "true");
  EXPECT_FALSE(rich->IsEditable());
  ASSERT_EQ(Call("Lua_RichEditSetCurFont('system')"), "true");
  ASSERT_EQ(Call("Lua_RichEditClear()"), "true");
  EXPECT_EQ(Call("Lua_RichEditGetTextItemCount() and LuaRet"), "0");
  EXPECT_FALSE(LuaLogWritten());
}

// A slot record that counts its uses instead of reaching a player.
class CountedRecord : public ItemGUIDataCL {
public:
  void Use() override { ++uses; }
  int uses = 0;
};

// A recording item window seam.
class AutoManagerCalls : public ItemWindowForm {
public:
  void RDItemCtrlCL_SetItemDataAutoManager(RDWnd2DItemCtrl* cell, bool on) override { calls.emplace_back(cell, on); }
  std::vector<std::pair<RDWnd2DItemCtrl*, bool>> calls;
};

TEST_F(ItemCell, RecordsShownByACell) {
  auto* cell = new RDWnd2DItemCtrl("Cell", root_, 0, 0, 10, 10, 0);
  Step(); // joins the tree: it takes the mouse
  MakeCurrent(cell);
  // Empty: handle 0, and the property pair refuses.
  ASSERT_EQ(Call("Lua_RDItemCtrlGetGUIData() and LuaRet"), "0");
  Do("LuaRet = 'keep'; LuaArg = 3");
  EXPECT_EQ(Call("Lua_RDItemCtrlGetGUIDataPropByType(5)"), "false");
  EXPECT_EQ(Call("Lua_RDItemCtrlSetGUIDataPropByType(5)"), "false");
  EXPECT_EQ(Ret(), "'keep'");

  CountedRecord record;
  record.Kind = 1;
  record.ItemGUID = 0x100000001ull;
  record.Count = 7;
  record.Pos = 30;
  cell->SetGUIData(&record);
  const std::string h = std::to_string(record.GetHandle());
  ASSERT_EQ(Call("Lua_RDItemCtrlGetGUIData() and LuaRet"), h);
  // The same answers as the slot record method, field by field.
  for (int type : {0, 1, 2, 5, 8, 12, 16}) {
    const std::string viaCell = Call("Lua_RDItemCtrlGetGUIDataPropByType(" + std::to_string(type) + ") and LuaRet");
    Do("LuaRet = nil");
    const std::string viaRecord =
        Call("Lua_GetItemGUIDataPropByType(" + h + ", " + std::to_string(type) + ") and LuaRet");
    EXPECT_EQ(viaCell, viaRecord) << type;
  }
  EXPECT_EQ(Call("Lua_RDItemCtrlGetGUIDataPropByType(5) and LuaRet"), "7");
  Do("LuaArg = 9");
  ASSERT_EQ(Call("Lua_RDItemCtrlSetGUIDataPropByType(5)"), "true");
  EXPECT_EQ(record.Count, 9u);

  // A right release uses the record unless the cell forbids it.
  const int32_t cx = 100 + 10 + 5, cy = 50 + 10 + 5;
  RightClick(cx, cy);
  EXPECT_EQ(record.uses, 1);
  ASSERT_EQ(Call("Lua_RDItemCtrlSetRBtnUse(false)"), "true");
  RightClick(cx, cy);
  EXPECT_EQ(record.uses, 1);
  ASSERT_EQ(Call("Lua_RDItemCtrlSetRBtnUse(true)"), "true");
  RightClick(cx, cy);
  EXPECT_EQ(record.uses, 2);

  AutoManagerCalls seam;
  Seams::InstallItemWindows(&seam);
  EXPECT_EQ(Call("Lua_RDItemCtrlSetItemDataAutoManager(true)"), "true");
  Seams::InstallItemWindows(nullptr);
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].first, cell);
  EXPECT_TRUE(seam.calls[0].second);
  cell->SetGUIData(nullptr);
  EXPECT_FALSE(LuaLogWritten());
}

// Every method refuses without a current window, and on a window of another
// class (a plain button) every method but the menu owner's creation, without
// touching "LuaRet".
TEST_F(ScriptMenus, NoCurrentWindowOrAnotherClassRefuses) {
  const char* const calls[] = {
      "Lua_ComboBoxSetEditSize(120, 20)",
      "Lua_ComboBoxSetListLength(90)",
      "Lua_ComboBoxGetText()",
      "Lua_ComboBoxSetText('x')",
      "Lua_ComboBoxAddString('x', 1)",
      "Lua_ComboBoxSetCurSelect(0)",
      "Lua_ComboBoxGetCurSelect()",
      "Lua_ComboBoxGetCurSelectID()",
      "Lua_ComboBoxSetImageID(1)",
      "Lua_ComboBoxSetScrollBarImage(1, 2, 3, 4)",
      "Lua_ComboBoxSetListFillImage(1)",
      "Lua_MenuGetMenu()",
      "Lua_MenuDeleteMenu()",
      "Lua_MenuAddItem(1, 'x', 0, 0, 0)",
      "Lua_MenuDelItem(1)",
      "Lua_MenuShowPopupMenu(true)",
      "Lua_MenuDestroyMenu()",
      "Lua_MenuFlushMenu()",
      "Lua_MenuSetItemVisiable(1, true)",
      "Lua_MenuSetAllItemVisiable(true)",
      "Lua_RichEditSetEnable(true)",
      "Lua_RichEditClear()",
      "Lua_RichEditAppendString('x')",
      "Lua_RichEditGetSelectClickString()",
      "Lua_RichEditLinkControl()",
      "Lua_RichEditSetCurFont('system')",
      "Lua_RichEditSetContentRect(1, 2, 3, 4)",
      "Lua_RichEditGetTextItemCount()",
      "Lua_RichEditSetTextItemAlpha(0, 1, 2)",
      "Lua_RichEditSetDefaultTextColor(1)",
      "Lua_RDItemCtrlSetItemDataAutoManager(true)",
      "Lua_RDItemCtrlSetRBtnUse(true)",
      "Lua_RDItemCtrlGetGUIData()",
      "Lua_RDItemCtrlGetGUIDataPropByType(5)",
      "Lua_RDItemCtrlSetGUIDataPropByType(5)",
  };
  auto* button = new RDWnd2DButtonCL("Button", root_, 0, 0, 0, 20, 20, 0);
  LinkClicks links;
  Seams::InstallRoleWindows(&links);
  for (RDWndBaseCL* current : {static_cast<RDWndBaseCL*>(nullptr), static_cast<RDWndBaseCL*>(button)}) {
    for (const char* call : calls) {
      MakeCurrent(current);
      Do("LuaRet = 'keep'; LuaArg = 1");
      EXPECT_EQ(Call(call), "false") << call << (current ? " on a button" : " without a window");
      EXPECT_EQ(Ret(), "'keep'") << call;
    }
  }
  MakeCurrent(nullptr);
  EXPECT_EQ(Call("Lua_MenuCreate('M')"), "false");
  Seams::InstallRoleWindows(nullptr);
  EXPECT_TRUE(links.calls.empty());
  EXPECT_EQ(ScriptMenuKeeper::Instance().Count(), 0u);
  EXPECT_FALSE(LuaLogWritten());
}

} // namespace
} // namespace luamenus
