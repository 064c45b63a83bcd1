#pragma once
// The global objects of the client, made by the program's entry before the
// game starts, in the order of the game's start (the constant name tables
// of GameNames are compile-time constants and need no making):
//   the game state managers' stand-ins (the state seam's form), the window
//   position store, the window manager's seam (the form manager's windows
//   and the position store forwarded to them, the rest its logging form),
//   the form manager, the form manager's windows of login, role and
//   quests (the quest definitions answered from their table), the
//   background download manager, the Lua-scripted windows'
//   manager, the observer hub with the item windows, the web boxes, the
//   social windows, the role-name map.
// Each seam form is installed as it is made and removed, in reverse order,
// when the objects go; the download manager is never deleted. Until a
// subsystem is built its form stands for it (Game/Seams/SeamTable.h).
// Game thread.
#include <memory>

class ItemWindowForm;
class LoginWindowForm;
class LuaWindowForm;
class RoleWindowForm;
class SocialWindowForm;
class StateForm;
class WebViewForm;
class WindowManagerForm;

class GlobalObjects {
public:
  GlobalObjects();
  ~GlobalObjects();
  GlobalObjects(const GlobalObjects&) = delete;
  GlobalObjects& operator=(const GlobalObjects&) = delete;

private:
  std::unique_ptr<StateForm> state_;
  std::unique_ptr<WindowManagerForm> windows_;
  std::unique_ptr<LoginWindowForm> login_;
  std::unique_ptr<RoleWindowForm> roleWindows_;
  std::unique_ptr<LuaWindowForm> luaWindows_;
  std::unique_ptr<ItemWindowForm> itemWindows_;
  std::unique_ptr<WebViewForm> webView_;
  std::unique_ptr<SocialWindowForm> social_;
};
