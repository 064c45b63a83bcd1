#pragma once
// A real Lua state with the interface installed, a fresh UI manager and
// scripted windows' manager, the game's GUI bridge and the seam forwarded to
// the manager, layouts and scripts written into the test's game folder.
#include <lua.hpp>

#include <string>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/UIWndProperty.h"
#include "Game/Forwarders/LuaWindowForwarder.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/Api/ScriptMenuKeeper.h"
#include "Game/Lua/LuaTestSupport.h"
#include "Game/Lua/LuaUIManager.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Window/MessageBox.h"
#include "tools/LayoutWriter.h"

namespace luawindows {

struct InterfaceFirst {
  InterfaceFirst() { InstallLuaInterface(); }
};

// ReleaseWindow(handle): the window goes at once, as a script's own
// closing and release would leave it.
inline int ReleaseWindowForTest(lua_State* L) {
  if (RDWndBaseCL* wnd = RDWndBaseCL::FromHandle(static_cast<uint32_t>(lua_tonumber(L, 1))))
    wnd->Release();
  return 0;
}

class LuaWindowTest : private InterfaceFirst, public luatest::LuaFixture {
protected:
  void SetUp() override {
    RDUIManagerCL::ResetForTest();
    LuaUIManager::ResetForTest();
    luatest::LuaFixture::SetUp();
    RDSetGUIDataBridge(&bridge_);
    Seams::InstallLuaWindows(&forwarder_);
    Wnd::SetMessageBoxSink([this](std::string_view text, std::string_view) { boxes_ += std::string(text) + "\n"; });
    BindHelpers();
  }
  void TearDown() override {
    ScriptMenuKeeper::Instance().FreeAll();
    Wnd::ClearMessageBoxSink();
    Seams::InstallLuaWindows(nullptr);
    RDSetGUIDataBridge(nullptr);
    RDUIManagerCL::ResetForTest();
    luatest::LuaFixture::TearDown();
  }
  void BindHelpers() { lua_register(L(), "ReleaseWindow", ReleaseWindowForTest); }

  // A layout file below GUILayout: the window and one button per name.
  void WriteLayout(const std::string& name, std::initializer_list<const char*> buttons) {
    UIWndProperty window;
    window.UIID = name;
    window.UIType = 1;
    GameTools::LayoutWriter layout(window);
    int x = 0;
    for (const char* button : buttons) {
      UIWndProperty control;
      control.UIType = 2;
      control.UIID = button;
      control.PosX = x += 40;
      control.SizeX = 30;
      control.SizeY = 20;
      layout.Add(control);
    }
    ASSERT_TRUE(layout.Write(game_.Path() + "\\GUILayout\\" + name + ".lay"));
  }
  // A window on the desktop with the layout loaded into it.
  RDWnd2DBaseCL* Open(const std::string& layout, const std::string& windowName = std::string()) {
    auto* root = new RDWnd2DBaseCL(windowName.empty() ? layout : windowName, RDGetDeskTop(), 0);
    root->LoadLayout(layout);
    return root;
  }
  // Lua text run through the script manager (the interface's protocol).
  bool Do(const std::string& text) { return Manager()->DoString(text); }
  // A global's value in Eval's form.
  std::string Global(const std::string& name) { return Eval(name); }

  GameGUIDataBridgeCL bridge_;
  LuaWindowForwarder forwarder_;
  std::string boxes_;
};

} // namespace luawindows
