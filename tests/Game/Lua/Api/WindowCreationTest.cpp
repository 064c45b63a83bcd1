// The window creation methods as scripts call them on "UI": windows and
// controls made from texts, child look-up, sizing, layouts loaded into the
// current window, the script menus' keeper, and the current window rule
// (a method on no live window refuses and writes nothing).
#include "LuaWindowFixture.h"

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "Game/GUI/Notices/RDWnd2DGuideImageCL.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/LuaScriptApiFamilies.h"

namespace luawindows {
namespace {

// Each test starts with a fresh "Owner" window under the desktop, made current before the body
// runs. Scripts act on whichever window the global "Temporary" names and leave their result in
// "LuaRet", so the helpers set the one, run a call as Lua text and read both back as text.
class WindowCreationTest : public LuaWindowTest {
protected:
  void SetUp() override {
    LuaWindowTest::SetUp();
    owner_ = new RDWnd2DBaseCL("Owner", RDGetDeskTop(), 0);
    MakeCurrent(owner_);
  }
  // Stores the window's handle, or 0 for no window. A successful creation or look-up moves
  // "Temporary" to the window it made or found, so call this again before the next call meant for
  // the owner.
  void MakeCurrent(RDWndBaseCL* wnd) { LuaHelp::SetTemporary(wnd ? wnd->GetHandle() : 0); }
  // Calls UI:<call> and answers its result, "true" or "false" (or the error).
  std::string Call(const std::string& call) { return Eval("UI:" + call); }
  // Eval writes a Lua string inside single quotes and a number bare: a text result compares with
  // "'before'", a handle with H().
  std::string Ret() { return Eval("LuaRet"); }
  std::string Temp() { return Eval("Temporary"); }
  static std::string H(RDWndBaseCL* wnd) { return std::to_string(wnd->GetHandle()); }

  RDWnd2DBaseCL* owner_ = nullptr;
};

TEST_F(WindowCreationTest, TheInstallBindsWholeFamiliesInTheCataloguesOrder) {
  // The catalogue's methods are there, and nothing else.
  EXPECT_EQ(Eval("type(UI.Lua_WndCalSize)"), "'function'");
  EXPECT_EQ(Eval("type(UI.Lua_GuideGet)"), "'function'");
  EXPECT_EQ(Eval("type(UI.Lua_NoSuchMethod)"), "'nil'");
  EXPECT_TRUE(IsLuaInterfaceInstalled());
  // A family binds only as the whole table in the catalogue's order. Swapping the first two
  // entries or keeping just the first six is refused, while the full table binds even though the
  // interface is already installed.
  const std::span<const Script::LuaMethod> methods = LuaWindowCreationMethods();
  std::vector<Script::LuaMethod> swapped(methods.begin(), methods.end());
  std::swap(swapped[0], swapped[1]);
  EXPECT_FALSE(BindLuaApiFamily(swapped));
  EXPECT_FALSE(BindLuaApiFamily(methods.first(6)));
  EXPECT_TRUE(BindLuaApiFamily(methods));
}

TEST_F(WindowCreationTest, GuideImagesAreMadeFromADescriptionText) {
  // The fields are class, name, image, x, y, width and height. Blanks and tabs drop out of the
  // name ("Guide 1" becomes "Guide1"), 0x10 reads as 16, "12ab" as 12, an empty field as 0, and
  // text after the height is ignored. In the "Far" row the image stops at 0x7FFFFFFF and the other
  // four at 16777216 either way; 0x80000000 counts as negative, so that width becomes -16777216.
  struct Case {
    const char* text;
    const char* name; // null: refused
    uint32_t image;
    // Refused rows leave these out, which makes them zero; the loop never reads them there.
    int32_t x, y, width, height;
  } cases[] = {
      {"RDWnd2DGuideImageCL, Guide 1, 1010, 0x10 , 20", "Guide1", 1010, 16, 20, 0, 0},
      {"RDWnd2DGuideImageCL,G,12ab,1,2,3,4", "G", 12, 1, 2, 3, 4},
      {"RDWnd2DGuideImageCL,\tTabbed,,,,,,-5,extra", "Tabbed", 0, 0, 0, 0, 0},
      // Positions and sizes stay within the range layouts keep.
      {"RDWnd2DGuideImageCL,Far,99999999999,0x7FFFFFFF,-2147483647,0x80000000,2147483647", "Far", 0x7FFFFFFF, 1 << 24,
       -(1 << 24), -(1 << 24), 1 << 24},
      {"RDWnd2DGuideImageCL", nullptr},
      {"", nullptr},
      {"RDWnd2DButtonCL,Ok", nullptr},
      // The name of a live child: refused, and nothing is left behind.
      {"RDWnd2DGuideImageCL,G,1", nullptr},
  };
  // The rows share one owner and their guides stay alive, so the order matters: the last row is
  // refused because the second already made "G".
  for (const Case& c : cases) {
    MakeCurrent(owner_);
    // A marker value, so that a refused call which still wrote to "LuaRet" would show.
    Do("LuaRet = 'before'");
    const std::string result = Call("Lua_CreateWndByString('" + std::string(c.text) + "')");
    if (!c.name) {
      EXPECT_EQ(result, "false") << c.text;
      EXPECT_EQ(Ret(), "'before'") << c.text;
      EXPECT_EQ(Temp(), H(owner_)) << c.text;
      continue;
    }
    ASSERT_EQ(result, "true") << c.text;
    auto* guide = dynamic_cast<RDWnd2DGuideImageCL*>(owner_->FindChildM(c.name));
    ASSERT_NE(guide, nullptr) << c.text;
    EXPECT_EQ(guide->GetImageID(), c.image) << c.text;
    EXPECT_EQ(guide->GetPosM().x, c.x) << c.text;
    EXPECT_EQ(guide->GetPosM().y, c.y) << c.text;
    EXPECT_EQ(guide->GetSizeM().width, c.width) << c.text;
    EXPECT_EQ(guide->GetSizeM().height, c.height) << c.text;
    EXPECT_EQ(Ret(), H(guide)) << c.text;
    EXPECT_EQ(Temp(), H(guide)) << c.text;
  }
  // Drawing a frame (its style, the user value) a new image id is only
  // stored.
  auto* guide = dynamic_cast<RDWnd2DGuideImageCL*>(owner_->FindChildM("G"));
  // From here the guide "G" of the second row is used, made with image 12 and size 3 x 4.
  guide->SetParam(RDWnd2DGuideImageCL::kFrameStyle);
  guide->SetImageID(77);
  EXPECT_EQ(guide->GetImageID(), 77u);
  // Still the 3 from the description: storing the id did not resize the guide.
  EXPECT_EQ(guide->GetSizeM().width, 3);
}

TEST_F(WindowCreationTest, ScriptMenusAreHeldUnderTheirOwnerAndFreedWithIt) {
  ASSERT_EQ(Call("Lua_CreateWndByString('RDWnd2DPopupMenuCL,Menu1')"), "true");
  // The handle comes back as the text of a Lua number. A double holds any 32-bit handle exactly,
  // and stod throws if "LuaRet" is not a number, which also fails the test.
  RDWndBaseCL* first = RDWndBaseCL::FromHandle(static_cast<uint32_t>(std::stod(Ret())));
  auto* menu = dynamic_cast<RDWnd2DPopupMenuCL*>(first);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetNameM(), "Menu1");
  // The menu has no parent, so the owner's child list does not hold it. The keeper does, and the
  // owner's "WndMenu" property carries the handle of the newest one.
  EXPECT_EQ(menu->GetParentM(), nullptr);
  EXPECT_EQ(Temp(), H(menu));
  EXPECT_EQ(owner_->GetProperty("WndMenu"), H(menu));
  EXPECT_EQ(ScriptMenuKeeper::Instance().MenuOf(owner_), menu);

  // A second menu: "WndMenu" names it; both are held; the one shown as the
  // UI manager's pop-up is taken off it when its owner goes.
  MakeCurrent(owner_);
  ASSERT_EQ(Call("Lua_CreateWndByString('RDWnd2DPopupMenuCL,Menu2')"), "true");
  auto* second = dynamic_cast<RDWnd2DPopupMenuCL*>(ScriptMenuKeeper::Instance().MenuOf(owner_));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, menu);
  EXPECT_EQ(ScriptMenuKeeper::Instance().Count(), 2u);
  // Taken before the release, because the menu pointers are dead after it; a handle can still be
  // looked up and then names nothing.
  const uint32_t firstHandle = menu->GetHandle(), secondHandle = second->GetHandle();
  RDGetUIManager()->SetPopupMenu(second, false);
  // The checks follow with no update step between, so the menus must be gone by the time Release
  // returns.
  owner_->Release();
  EXPECT_EQ(RDWndBaseCL::FromHandle(firstHandle), nullptr);
  EXPECT_EQ(RDWndBaseCL::FromHandle(secondHandle), nullptr);
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), nullptr);
  EXPECT_EQ(ScriptMenuKeeper::Instance().Count(), 0u);

  // Deleted through the keeper: the property goes with the menu; a closed
  // owner frees its menus too; FreeAll frees the rest.
  auto* other = new RDWnd2DBaseCL("Other", RDGetDeskTop(), 0);
  RDWnd2DPopupMenuCL* third = ScriptMenuKeeper::Instance().Create(other, "Menu3");
  ASSERT_NE(third, nullptr);
  // The first Delete removes the owner's only menu and clears the property; the second finds none
  // and answers false.
  EXPECT_TRUE(ScriptMenuKeeper::Instance().Delete(other));
  EXPECT_EQ(other->GetProperty("WndMenu"), "");
  EXPECT_FALSE(ScriptMenuKeeper::Instance().Delete(other));
  const uint32_t fourth = ScriptMenuKeeper::Instance().Create(other, "Menu4")->GetHandle();
  // As with Release, the menu must be gone when CloseM returns, without waiting for an update.
  other->CloseM();
  EXPECT_EQ(RDWndBaseCL::FromHandle(fourth), nullptr);
  auto* last = new RDWnd2DBaseCL("Last", RDGetDeskTop(), 0);
  const uint32_t fifth = ScriptMenuKeeper::Instance().Create(last, "Menu5")->GetHandle();
  // Here the owner stays alive, so MenuOf can be asked afterwards and must answer null.
  ScriptMenuKeeper::Instance().FreeAll();
  EXPECT_EQ(RDWndBaseCL::FromHandle(fifth), nullptr);
  EXPECT_EQ(ScriptMenuKeeper::Instance().MenuOf(last), nullptr);
}

TEST_F(WindowCreationTest, ControlsAreMadeFromOneLayoutElement) {
  // Also reused in the refused rows below, once with the wrong type and once as a duplicate name.
  const std::string element = "<C UIType=\"2\" UIID=\"btnOk\" PosX=\"10\" PosY=\"10\" SizeX=\"60\" SizeY=\"20\" />";
  ASSERT_EQ(Call("Lua_WndCreateCtrl(2, '" + element + "')"), "true");
  auto* button = dynamic_cast<RDWnd2DButtonCL*>(owner_->FindChildM("btnOk"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetPosM().x, 10);
  EXPECT_EQ(button->GetPosM().y, 10);
  EXPECT_EQ(Ret(), H(button));
  EXPECT_EQ(Temp(), H(button));
  // A button takes its picture's size (there is none here); an image
  // control without its picture keeps the size the element gives.
  MakeCurrent(owner_);
  ASSERT_EQ(Call("Lua_WndCreateCtrl(1, '<I UIType=\"1\" UIID=\"img\" PosX=\"10\" PosY=\"10\" SizeX=\"60\" "
                 "SizeY=\"20\" ImageID=\"5\" />')"),
            "true");
  auto* image = dynamic_cast<RDWnd2DImageCL*>(owner_->FindChildM("img"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetSizeM().width, 60);
  EXPECT_EQ(image->GetSizeM().height, 20);
  EXPECT_EQ(image->GetImageID(), 5u);

  // The type argument must equal the element's UIType, so 3 with an element of type 2 fails, as
  // does an element without UIType. Type 14 is refused although both agree. The others are an
  // unclosed tag, an empty text, a name already taken and 5000 opening brackets.
  struct Case {
    int type;
    std::string element;
  } refused[] = {
      {3, element},
      {2, "<C UIID=\"b2\" PosX=\"10\" />"},
      {14, "<C UIType=\"14\" UIID=\"b3\" />"},
      {2, "<C UIType=\"2\" UIID=\"b4\""},
      {2, ""},
      {2, element}, // btnOk is there already
      {2, std::string(5000, '<')},
  };
  for (const Case& c : refused) {
    MakeCurrent(owner_);
    Do("LuaRet = 'before'");
    // Lua's long brackets take the element as it stands, so its double quotes need no escaping.
    EXPECT_EQ(Call("Lua_WndCreateCtrl(" + std::to_string(c.type) + ", [[" + c.element + "]])"), "false") << c.element;
    EXPECT_EQ(Ret(), "'before'");
    EXPECT_EQ(Temp(), H(owner_));
  }
  // Only "btnOk" and "img": no refused element left a child behind.
  EXPECT_EQ(owner_->GetChildCountM(), 2);
}

TEST_F(WindowCreationTest, ChildrenAreFoundOneLevelDownAndSizeTheWindow) {
  auto* a = new RDWnd2DBaseCL("a", owner_, 0);
  a->SetPosM(10, 10);
  a->SetSizeM(50, 20);
  owner_->UpDatedataM();                       // a joins the child list
  auto* b = new RDWnd2DBaseCL("b", owner_, 0); // still waiting to be added
  b->SetPosM(0, 40);
  b->SetSizeM(30, 30);
  auto* hidden = new RDWnd2DBaseCL("hidden", owner_, 0);
  // Far outside the other children, so counting it would give a width of 5010 instead of 60.
  hidden->SetPosM(5000, 5000);
  hidden->SetSizeM(10, 10);
  hidden->SetVisibleM(false);
  new RDWnd2DBaseCL("grandchild", a, 0);

  EXPECT_EQ(Call("Lua_FindChildM('')"), "false");
  EXPECT_EQ(Call("Lua_FindChildM('grandchild')"), "false");
  // A failed look-up leaves the owner current, which the next look-up relies on.
  EXPECT_EQ(Temp(), H(owner_));
  EXPECT_EQ(Call("Lua_FindChildM('b')"), "true");
  EXPECT_EQ(Ret(), H(b));
  EXPECT_EQ(Temp(), H(b));

  MakeCurrent(owner_);
  EXPECT_EQ(Call("Lua_WndCalSize()"), "true");
  // The size reaches the furthest right and bottom edges of the visible children: a ends at 10 +
  // 50 = 60 across, b at 40 + 30 = 70 down. So b counts while it still waits to be added.
  EXPECT_EQ(owner_->GetSizeM().width, 60);
  EXPECT_EQ(owner_->GetSizeM().height, 70);
}

TEST_F(WindowCreationTest, LayoutsLoadIntoTheCurrentWindowFromTheProgramFolderOnly) {
  // Keeps the first parameter of event 58, which turns out to be the name of the window loaded
  // into.
  Do("function OnGameLuaEvent(e) if e == 58 then Loaded = LuaParam[1] end end");
  // A text without "Root" builds nothing and still reaches the bridge.
  EXPECT_EQ(Call("Lua_WndLoadLayOutString('<Other/>')"), "true");
  EXPECT_EQ(Eval("Loaded"), "'Owner'");
  EXPECT_EQ(Call("Lua_WndLoadLayOutString('<Root')"), "false");

  WriteLayout("Bag", {"btnClose"});
  EXPECT_EQ(Call("Lua_WndLoadLayOut('Bag')"), "true");
  EXPECT_NE(owner_->FindChildM("btnClose"), nullptr);
  // Unlike the creation methods, loading a layout leaves the current window as it was.
  EXPECT_EQ(Temp(), H(owner_));

  // A missing layout: false, the box and the error line.
  const std::filesystem::path luaLog = game_.System("Lua_log.txt");
  EXPECT_EQ(Call("Lua_WndLoadLayOut('Missing')"), "false");
  EXPECT_NE(boxes_.find("Missing.lay"), std::string::npos);
  EXPECT_NE(luatest::ReadFile(luaLog).find("  Function:CLuaScriptLib::Lua_WndLoadLayOut"), std::string::npos);

  // Files below the program folder only.
  Write("outside.lay", luatest::ReadFile(game_.System("GUILayout/Bag.lay")));
  auto* other = new RDWnd2DBaseCL("Other", RDGetDeskTop(), 0);
  MakeCurrent(other);
  // C++ halves the four backslashes and Lua halves them again, so the method receives a single
  // one.
  EXPECT_EQ(Call("Lua_WndLoadLayOutFile('GUILayout\\\\Bag.lay')"), "true");
  EXPECT_NE(other->FindChildM("btnClose"), nullptr);
  // The layout that just loaded by its relative path, now spelled from the root: the refusal is
  // about the form of the path.
  const std::string absolute = game_.Path() + "\\GUILayout\\Bag.lay";
  for (const std::string& path : {absolute, std::string("GUILayout\\..\\..\\x.lay"), std::string("..\\outside.lay"),
                                  std::string("/etc/passwd"), std::string("GUILayout\\None.lay"), std::string()}) {
    // A new window for each path, so the child count of 0 shows that neither call built even part
    // of a layout.
    auto* fresh = new RDWnd2DBaseCL("Fresh", RDGetDeskTop(), 0);
    MakeCurrent(fresh);
    // Passed as a global because a backslash inside a quoted Lua text would start an escape.
    lua_pushlstring(L(), path.data(), path.size());
    lua_setglobal(L(), "P");
    EXPECT_EQ(Call("Lua_WndLoadLayOutFile(P)"), "false") << path;
    EXPECT_EQ(Call("Lua_WndLoadLayOut(P)"), "false") << path;
    EXPECT_EQ(fresh->GetChildCountM(), 0) << path;
    fresh->Release();
  }
  MakeCurrent(other);
  EXPECT_EQ(Call("Lua_WndLoadLayOut('..\\\\..\\\\x')"), "false");
}

TEST_F(WindowCreationTest, WithoutALiveCurrentWindowEveryMethodRefusesAndWritesNothing) {
  auto* gone = new RDWnd2DBaseCL("Gone", RDGetDeskTop(), 0);
  // The text is taken while the window lives; after the release it is a well-formed handle that
  // names nothing.
  const std::string goneHandle = H(gone);
  gone->Release();
  const char* calls[] = {
      "Lua_CreateWndByString('RDWnd2DGuideImageCL,G,1')",
      "Lua_CreateWndByString('RDWnd2DPopupMenuCL,M')",
      "Lua_FindChildM('a')",
      "Lua_WndCreateCtrl(2, '<C UIType=\"2\" UIID=\"c\" />')",
      "Lua_WndLoadLayOut('Bag')",
      "Lua_WndLoadLayOutFile('GUILayout\\\\Bag.lay')",
      "Lua_WndLoadLayOutString('<Root/>')",
      "Lua_WndCalSize()",
  };
  // The layout exists, so the load can only be refused for want of a current window.
  WriteLayout("Bag", {"a"});
  // Nothing, a text, a table and the handle of a released window.
  for (const char* temporary : {"nil", "'1'", "{}", goneHandle.c_str()}) {
    for (const char* call : calls) {
      Do(std::string("LuaRet = 'before'; Temporary = ") + temporary);
      // Read back instead of spelled out, so one comparison fits all four kinds of value.
      const std::string before = Temp();
      EXPECT_EQ(Call(call), "false") << temporary << " " << call;
      EXPECT_EQ(Ret(), "'before'") << temporary << " " << call;
      EXPECT_EQ(Temp(), before) << temporary << " " << call;
    }
  }
  // The refused menu creation left nothing in the keeper.
  EXPECT_EQ(ScriptMenuKeeper::Instance().Count(), 0u);
}

} // namespace
} // namespace luawindows
