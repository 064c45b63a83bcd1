#pragma once
// Keeps the pop-up menus scripts make (Lua_CreateWndByString, and the menu
// methods). A script menu has no parent window and is not part of the
// window tree: it is held here, under the window that was current when it
// was made (its owner), whose property "WndMenu" names the last menu made
// for it by its handle in decimal (the same number scripts get in "LuaRet",
// "Temporary" and event arguments).
//
// An owner's menus are freed when the owner closes or goes (they are held
// by a program callback of the owner under kHoldEvent, an id no window
// raises, and the toolkit drops a window's callbacks then), on Delete, and
// all of them at exit; an owner keeps its newest kMenusPerOwner menus, a
// new one beyond freeing the oldest. A menu is taken off the UI manager's
// pop-up before it is freed (one whose choice is running goes when the
// choice returns).
//
// Game thread only.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RDWndBaseCL;
class RDWnd2DPopupMenuCL;

class ScriptMenuKeeper {
public:
  static constexpr int32_t kHoldEvent = std::numeric_limits<int32_t>::min();
  static constexpr const char* kMenuProperty = "WndMenu";
  static constexpr size_t kMenusPerOwner = 16;

  static ScriptMenuKeeper& Instance();
  ~ScriptMenuKeeper();

  // A new menu of that name, without parent, held under the owner, whose
  // "WndMenu" becomes its handle. Null for a null or closed owner.
  RDWnd2DPopupMenuCL* Create(RDWndBaseCL* owner, const std::string& name);
  // The live menu the owner's "WndMenu" names, when it is held under that
  // owner; else null.
  RDWnd2DPopupMenuCL* MenuOf(RDWndBaseCL* owner);
  // Frees the menu MenuOf gives and removes the owner's "WndMenu"; false
  // when there is none.
  bool Delete(RDWndBaseCL* owner);
  // Frees every menu held.
  void FreeAll();
  // Menus held now.
  size_t Count();

  struct Held; // the menus of one owner

private:
  ScriptMenuKeeper() = default;
  std::shared_ptr<Held> HeldOf(RDWndBaseCL* owner, bool make);

  std::map<uint32_t, std::weak_ptr<Held>> owners_; // by the owner's handle
};
