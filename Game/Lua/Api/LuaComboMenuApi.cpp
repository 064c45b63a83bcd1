// The combo box and pop-up menu family of the Lua interface. Combo box
// methods act on a current window that is a combo box, item methods on one
// that is a menu; creating, finding and deleting a script's menu act on its
// owner, any window, through the script menus' keeper. A window of another
// class is refused without a log line.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaCurrentWindow.h"
#include "Game/Lua/Api/ScriptMenuKeeper.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"

using luawnd::OnCurrent;

namespace {

// The window handed out: the next window method acts on it.
void HandOutMenu(RDWnd2DPopupMenuCL* menu) {
  // The script gets the menu as a window handle, not as a pointer, so it can select the menu again
  // later like any other window.
  LuaHelp::SetLuaRetHandle(menu->GetHandle());
  // The same handle becomes the temporary window, so Lua_MenuAddItem can follow a create or a get
  // at once. It also means the owner is no longer what the next window method sees: a script that
  // wants the owner again has to select it.
  LuaHelp::SetTemporary(menu->GetHandle());
}

} // namespace

// Like the other combo box methods, this answers false when the current window is not a combo box,
// and true once the call was passed on. The sizes go through as given; no range is checked here.
bool CLuaScriptLib::Lua_ComboBoxSetEditSize(int width, int height) {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxSetEditSize", [&](RDWnd2DComboBoxCL* box) {
    box->SetEditSize(width, height);
    return true;
  });
}

bool CLuaScriptLib::Lua_ComboBoxSetListLength(int height) {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxSetListLength", [&](RDWnd2DComboBoxCL* box) {
    box->SetListLength(height);
    return true;
  });
}

// The text reaches the script through LuaHelp, while the C++ result only tells whether a combo box
// was there to ask. A refused window leaves no return value set by this method.
bool CLuaScriptLib::Lua_ComboBoxGetText() {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxGetText", [&](RDWnd2DComboBoxCL* box) {
    LuaHelp::SetLuaRetText(box->GetTextM());
    return true;
  });
}

bool CLuaScriptLib::Lua_ComboBoxSetText(const std::string& text) {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxSetText", [&](RDWnd2DComboBoxCL* box) {
    box->SetTextM(text);
    return true;
  });
}

// The user value is kept as the signed number it came as and read back as
// its 32 bits (-1 reads 4294967295).
bool CLuaScriptLib::Lua_ComboBoxAddString(const std::string& text, int value) {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxAddString", [&](RDWnd2DComboBoxCL* box) {
    // The value is widened as a signed number first and only then taken as unsigned, so a negative
    // one fills the upper bits as well: on a 64-bit build -1 is stored as 0xFFFFFFFFFFFFFFFF.
    // Lua_ComboBoxGetCurSelectID keeps the low 32 bits, so the script reads the same number on
    // either pointer width.
    box->AddString(text, static_cast<uintptr_t>(static_cast<intptr_t>(value)));
    return true;
  });
}

bool CLuaScriptLib::Lua_ComboBoxSetCurSelect(int index) {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxSetCurSelect", [&](RDWnd2DComboBoxCL* box) {
    box->SetCurSelect(index);
    return true;
  });
}

// Gives the position of the selection, the counterpart of Lua_ComboBoxSetCurSelect; the value
// given with the entry comes from Lua_ComboBoxGetCurSelectID.
bool CLuaScriptLib::Lua_ComboBoxGetCurSelect() {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxGetCurSelect", [&](RDWnd2DComboBoxCL* box) {
    LuaHelp::SetLuaRetNumber(box->GetCurSelect());
    return true;
  });
}

bool CLuaScriptLib::Lua_ComboBoxGetCurSelectID() {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxGetCurSelectID", [&](RDWnd2DComboBoxCL* box) {
    // The cut to 32 bits undoes the widening in Lua_ComboBoxAddString. Without it, a stored -1
    // would be handed over as a full pointer-wide number on a 64-bit build instead of 4294967295.
    LuaHelp::SetLuaRetNumber(static_cast<uint32_t>(box->GetCurSelectID()));
    return true;
  });
}

bool CLuaScriptLib::Lua_ComboBoxSetImageID(unsigned int imageId) {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxSetImageID", [&](RDWnd2DComboBoxCL* box) {
    box->SetImageID(imageId);
    return true;
  });
}

bool CLuaScriptLib::Lua_ComboBoxSetScrollBarImage(unsigned int up, unsigned int thumb, unsigned int down,
                                                  unsigned int track) {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxSetScrollBarImage", [&](RDWnd2DComboBoxCL* box) {
    // The control takes signed ids, so the casts keep the 32 bits and change only how they are
    // read: 4294967295 arrives as -1. All four arguments have the same type, so a swapped pair
    // would still compile; keep the order up, thumb, down, track.
    box->SetScrollBarImage(static_cast<int32_t>(up), static_cast<int32_t>(thumb), static_cast<int32_t>(down),
                           static_cast<int32_t>(track));
    return true;
  });
}

bool CLuaScriptLib::Lua_ComboBoxSetListFillImage(unsigned int imageId) {
  return OnCurrent<RDWnd2DComboBoxCL>("CLuaScriptLib::Lua_ComboBoxSetListFillImage", [&](RDWnd2DComboBoxCL* box) {
    // The second argument is fixed to true; a script has no way to choose it.
    box->SetListFillImage(static_cast<int32_t>(imageId), true);
    return true;
  });
}

// The current window becomes the owner of the new menu. Any window class will do, which is why the
// base class is asked for here and not the menu class.
bool CLuaScriptLib::Lua_MenuCreate(const std::string& name) {
  return OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_MenuCreate", [&](RDWndBaseCL* owner) {
    RDWnd2DPopupMenuCL* menu = ScriptMenuKeeper::Instance().Create(owner, name);
    // When the keeper gives no menu, nothing is handed out: the script gets false, and neither the
    // return handle nor the temporary window is changed here.
    if (!menu)
      return false;
    HandOutMenu(menu);
    return true;
  });
}

// Looks the menu up by its owner, so the owner has to be the current window. On success the menu
// is handed out just as after Lua_MenuCreate, ready for the item methods.
bool CLuaScriptLib::Lua_MenuGetMenu() {
  return OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_MenuGetMenu", [&](RDWndBaseCL* owner) {
    RDWnd2DPopupMenuCL* menu = ScriptMenuKeeper::Instance().MenuOf(owner);
    if (!menu)
      return false;
    HandOutMenu(menu);
    return true;
  });
}

bool CLuaScriptLib::Lua_MenuDeleteMenu() {
  // Unlike most methods here, the answer is the keeper's own and not a plain true. The current
  // window must be the owner: called straight after Lua_MenuCreate, this would look for a menu
  // owned by the new menu itself, because HandOutMenu made that the temporary window.
  return OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_MenuDeleteMenu",
                                [&](RDWndBaseCL* owner) { return ScriptMenuKeeper::Instance().Delete(owner); });
}

bool CLuaScriptLib::Lua_MenuAddItem(int id, const std::string& text, unsigned int icon, int parentId,
                                    unsigned int buttonImage) {
  return OnCurrent<RDWnd2DPopupMenuCL>("CLuaScriptLib::Lua_MenuAddItem", [&](RDWnd2DPopupMenuCL* menu) {
    // The icon and button image ids are reread as signed numbers with their bits unchanged. The id
    // given here is the one Lua_MenuDelItem and Lua_MenuSetItemVisiable later use to name the
    // item.
    menu->AddItem(id, text, static_cast<int32_t>(icon), parentId, static_cast<int32_t>(buttonImage));
    return true;
  });
}

bool CLuaScriptLib::Lua_MenuDelItem(int id) {
  return OnCurrent<RDWnd2DPopupMenuCL>("CLuaScriptLib::Lua_MenuDelItem", [&](RDWnd2DPopupMenuCL* menu) {
    menu->DelItem(id);
    return true;
  });
}

bool CLuaScriptLib::Lua_MenuShowPopupMenu(bool atMouse) {
  return OnCurrent<RDWnd2DPopupMenuCL>("CLuaScriptLib::Lua_MenuShowPopupMenu", [&](RDWnd2DPopupMenuCL* menu) {
    menu->ShowPopupMenu(atMouse);
    return true;
  });
}

bool CLuaScriptLib::Lua_MenuDestroyMenu() {
  return OnCurrent<RDWnd2DPopupMenuCL>("CLuaScriptLib::Lua_MenuDestroyMenu", [&](RDWnd2DPopupMenuCL* menu) {
    // Despite the method's name, only the items are cleared. The keeper is not told, so taking the
    // menu itself away from its owner remains the work of Lua_MenuDeleteMenu.
    menu->ClearItems();
    return true;
  });
}

bool CLuaScriptLib::Lua_MenuFlushMenu() {
  return OnCurrent<RDWnd2DPopupMenuCL>("CLuaScriptLib::Lua_MenuFlushMenu", [&](RDWnd2DPopupMenuCL* menu) {
    menu->FlushMenu();
    return true;
  });
}

bool CLuaScriptLib::Lua_MenuSetItemVisiable(int id, bool visible) {
  return OnCurrent<RDWnd2DPopupMenuCL>("CLuaScriptLib::Lua_MenuSetItemVisiable", [&](RDWnd2DPopupMenuCL* menu) {
    menu->SetItemVisible(id, visible);
    return true;
  });
}

bool CLuaScriptLib::Lua_MenuSetAllItemVisiable(bool visible) {
  return OnCurrent<RDWnd2DPopupMenuCL>("CLuaScriptLib::Lua_MenuSetAllItemVisiable", [&](RDWnd2DPopupMenuCL* menu) {
    menu->SetAllItemVisible(visible);
    return true;
  });
}

// Hands the family to InstallLuaInterface, which stops the program when the list matches no family
// of the catalogue. A method added, removed, renamed or moved here therefore needs the same change
// in the catalogue, and the strings, including the spelling "Visiable", must stay as they are.
std::span<const Script::LuaMethod> LuaComboMenuMethods() {
  // Static because the returned span only points at the entries and does not own them; a plain
  // local array would be gone by the time the caller binds it.
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_ComboBoxSetEditSize>("Lua_ComboBoxSetEditSize"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxSetListLength>("Lua_ComboBoxSetListLength"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxGetText>("Lua_ComboBoxGetText"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxSetText>("Lua_ComboBoxSetText"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxAddString>("Lua_ComboBoxAddString"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxSetCurSelect>("Lua_ComboBoxSetCurSelect"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxGetCurSelect>("Lua_ComboBoxGetCurSelect"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxGetCurSelectID>("Lua_ComboBoxGetCurSelectID"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxSetImageID>("Lua_ComboBoxSetImageID"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxSetScrollBarImage>("Lua_ComboBoxSetScrollBarImage"),
      Script::Def<&CLuaScriptLib::Lua_ComboBoxSetListFillImage>("Lua_ComboBoxSetListFillImage"),
      Script::Def<&CLuaScriptLib::Lua_MenuCreate>("Lua_MenuCreate"),
      Script::Def<&CLuaScriptLib::Lua_MenuGetMenu>("Lua_MenuGetMenu"),
      Script::Def<&CLuaScriptLib::Lua_MenuDeleteMenu>("Lua_MenuDeleteMenu"),
      Script::Def<&CLuaScriptLib::Lua_MenuAddItem>("Lua_MenuAddItem"),
      Script::Def<&CLuaScriptLib::Lua_MenuDelItem>("Lua_MenuDelItem"),
      Script::Def<&CLuaScriptLib::Lua_MenuShowPopupMenu>("Lua_MenuShowPopupMenu"),
      Script::Def<&CLuaScriptLib::Lua_MenuDestroyMenu>("Lua_MenuDestroyMenu"),
      Script::Def<&CLuaScriptLib::Lua_MenuFlushMenu>("Lua_MenuFlushMenu"),
      Script::Def<&CLuaScriptLib::Lua_MenuSetItemVisiable>("Lua_MenuSetItemVisiable"),
      Script::Def<&CLuaScriptLib::Lua_MenuSetAllItemVisiable>("Lua_MenuSetAllItemVisiable"),
  };
  return kMethods;
}
