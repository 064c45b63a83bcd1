// The window property family of the Lua interface: flags, geometry, name,
// user value and properties, script handlers, timers, tooltips and the
// window's place among its siblings. Every method acts on the current window
// (the live window "Temporary" names); a method that needs a kind of window
// refuses another kind without a log line, as it refuses no window.
#include <algorithm>
#include <string>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "GUI/src/UIWndProperty.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Tools.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaCurrentWindow.h"
#include "Game/Lua/Api/LuaResultTables.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "GameBaseLib/Terrain/GameUtilty.h"

namespace {

// Script geometry is held within the range layouts keep, so that the sums a
// window makes of it on the screen stay in range.
int32_t HeldCoordinate(int value) {
  // The explicit int32_t gives std::clamp one type for all its arguments, which it needs to
  // compile. The range is symmetric, so negative places left of or above the origin survive: with
  // a limit L, a script's L + 5 becomes L, -L - 5 becomes -L, and anything between passes
  // unchanged.
  return std::clamp<int32_t>(value, -UIWndProperty::kCoordinateLimit, UIWndProperty::kCoordinateLimit);
}

// Random ids for brief timers are drawn this many times at most: a window
// holding nearly every id of the range answers false instead of drawing on.
constexpr int kBriefTimerDraws = 1000;

} // namespace

// The type given to OnCurrent is the kind of window the method accepts. With RDWnd2DBaseCL a
// current window of another kind is refused before the lambda is reached, so the lambda uses its
// pointer without a check.
bool CLuaScriptLib::Lua_WndSetMoveWithLBM() {
  // The lambda may capture by reference because it runs within this call; its bool becomes the
  // method's own answer.
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndSetMoveWithLBM", [&](RDWnd2DBaseCL* wnd) {
    wnd->SetDragable();
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetIsESCClose(bool on) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetIsESCClose", [&](RDWndBaseCL* wnd) {
    wnd->SetCloseByESCM(on);
    return true;
  });
}

// The number goes on as the whole style word: nothing is masked or merged with the present style
// here.
bool CLuaScriptLib::Lua_WndSetFlagsM(unsigned int style) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetFlagsM", [&](RDWndBaseCL* wnd) {
    wnd->SetStyleM(style);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetCanRevMsg(bool on) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetCanRevMsg", [&](RDWndBaseCL* wnd) {
    // The window takes a number here, not a bool, so the flag is spelled out as 1 or 0.
    wnd->SetMsgEnableM(on ? 1 : 0);
    return true;
  });
}

// The desktop holds every window of the UI manager: no script closes it.
bool CLuaScriptLib::Lua_WndCloseM() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndCloseM", [&](RDWndBaseCL* wnd) {
    // This test has to stand before the close. A script with the desktop as its current window
    // gets false, and the desktop is left as it was.
    if (wnd == RDGetDeskTop())
      return false;
    // The window is not touched again after this call. "Temporary" is not rewritten here either,
    // so a script that goes on with another window has to make that one current first.
    wnd->CloseM();
    return true;
  });
}

bool CLuaScriptLib::Lua_WndGetParentM() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndGetParentM", [&](RDWndBaseCL* wnd) {
    // A window without a parent answers false and writes neither global, so the current window
    // stays the one the script had.
    RDWndBaseCL* parent = wnd->GetParentM();
    if (!parent)
      return false;
    LuaHelp::SetLuaRetHandle(parent->GetHandle());
    // Making the parent current lets a script climb by repeating the call: from a button in a
    // panel in a form, the first call makes the panel current and the second the form.
    LuaHelp::SetTemporary(parent->GetHandle());
    return true;
  });
}

// The hit test is the method's direct answer and "LuaRet" is not written. False therefore means
// either a point outside or no 2D window to ask.
bool CLuaScriptLib::Lua_WndPtInWindowM(int x, int y) {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndPtInWindowM",
                                          [&](RDWnd2DBaseCL* wnd) { return wnd->PtInWindowM(x, y); });
}

bool CLuaScriptLib::Lua_WndGetEnableM() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndGetEnableM", [&](RDWndBaseCL* wnd) {
    // The state goes to "LuaRet", while the method's answer only says that there was a window to
    // ask: a disabled window gives true with false in "LuaRet".
    LuaHelp::SetLuaRetBool(wnd->IsEnableM());
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetEnableM(bool on) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetEnableM", [&](RDWndBaseCL* wnd) {
    wnd->SetEnableM(on);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndGetPosM() {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndGetPosM", [&](RDWnd2DBaseCL* wnd) {
    const RDPoint pos = wnd->GetPosM();
    // The order is part of what scripts rely on: x first, then y. The answer is that of the pair
    // writer, not a fixed true.
    return luaresult::SetLuaRetPair(pos.x, pos.y);
  });
}

bool CLuaScriptLib::Lua_WndGetSizeM() {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndGetSizeM", [&](RDWnd2DBaseCL* wnd) {
    const RDSize size = wnd->GetSizeM();
    // Width comes first, then height, in the order Lua_WndSetSizeM takes them.
    return luaresult::SetLuaRetPair(size.width, size.height);
  });
}

bool CLuaScriptLib::Lua_WndGetVisibleM() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndGetVisibleM", [&](RDWndBaseCL* wnd) {
    LuaHelp::SetLuaRetBool(wnd->IsVisibleM());
    return true;
  });
}

bool CLuaScriptLib::Lua_WndGetIDM() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndGetIDM", [&](RDWndBaseCL* wnd) {
    // What scripts call the ID is the window's name, a text; it is not the handle that "Temporary"
    // holds.
    LuaHelp::SetLuaRetText(wnd->GetNameM());
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetIDM(const std::string& name) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetIDM", [&](RDWndBaseCL* wnd) {
    // The name is passed on as given: whether it is empty or already held by a sibling is not
    // looked at here.
    wnd->SetNameM(name);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndGetParam() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndGetParam", [&](RDWndBaseCL* wnd) {
    LuaHelp::SetLuaRetNumber(wnd->GetParam());
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetParam(unsigned int value) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetParam", [&](RDWndBaseCL* wnd) {
    wnd->SetParam(value);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndAddProperty(const std::string& key, const std::string& value) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndAddProperty", [&](RDWndBaseCL* wnd) {
    // Key and value go on unchecked. A property given an empty value lasts only until it is read,
    // since Lua_WndGetProperty takes empty text for an absent key.
    wnd->AddProperty(key, value);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndDelProperty(const std::string& key) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndDelProperty", [&](RDWndBaseCL* wnd) {
    wnd->DelProperty(key);
    return true;
  });
}

// Reading an absent key adds nothing to the window.
bool CLuaScriptLib::Lua_WndGetProperty(const std::string& key) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndGetProperty", [&](RDWndBaseCL* wnd) {
    // The value is held as a copy, so deleting the key below cannot touch the text that is still
    // to be written.
    const std::string value = wnd->GetProperty(key);
    // Looking a key up can leave an empty entry behind, which this removes again. An entry stored
    // on purpose with empty text goes the same way, and the script reads empty text in both cases.
    if (value.empty())
      wnd->DelProperty(key);
    // An absent key is no failure: the script gets true and an empty text.
    LuaHelp::SetLuaRetText(value);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetPosM(int x, int y) {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndSetPosM", [&](RDWnd2DBaseCL* wnd) {
    // Each coordinate is held on its own, so one that is far out of range does not alter the
    // other.
    wnd->SetPosM(HeldCoordinate(x), HeldCoordinate(y));
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetSizeM(int width, int height) {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndSetSizeM", [&](RDWnd2DBaseCL* wnd) {
    // Sizes go through the same symmetric range as positions, so a negative width or height is not
    // raised to zero here.
    wnd->SetSizeM(HeldCoordinate(width), HeldCoordinate(height));
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetFocusM() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetFocusM", [&](RDWndBaseCL* wnd) {
    // Focus is given through the UI manager rather than the window, so without a manager there is
    // nothing to set and the answer is false.
    RDUIManagerCL* manager = RDGetUIManager();
    if (!manager)
      return false;
    manager->SetFocusWndM(wnd);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetVisible(bool on) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetVisible", [&](RDWndBaseCL* wnd) {
    wnd->SetVisibleM(on);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetActiveM(bool on) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetActiveM", [&](RDWndBaseCL* wnd) {
    wnd->SetActiveM(on);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetKeyFocusM(bool on) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetKeyFocusM", [&](RDWndBaseCL* wnd) {
    wnd->SetKeyFocusM(on);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndGetScreenPos() {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndGetScreenPos", [&](RDWnd2DBaseCL* wnd) {
    // Asks where the window's own point (0, 0) lies on the screen, whereas Lua_WndGetPosM hands
    // out the position the window itself keeps.
    const RDPoint pos = wnd->GetPosInScreenM(0, 0);
    return luaresult::SetLuaRetPair(pos.x, pos.y);
  });
}

bool CLuaScriptLib::Lua_WndRegistScript(int id, const std::string& function) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndRegistScript", [&](RDWndBaseCL* wnd) {
    // The handler is passed as the name of a script function, under the event number that
    // Lua_WndPurgeScript later takes to remove it.
    wnd->RegistScriptEvent(id, function);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndPurgeScript(int id) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndPurgeScript", [&](RDWndBaseCL* wnd) {
    wnd->PurgeScriptEvent(id);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndAddTimer(int id, int interval, const std::string& function) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndAddTimer", [&](RDWndBaseCL* wnd) {
    // A negative id wraps to a large unsigned one: -1 becomes 4294967295. Lua_WndDelTimer converts
    // in the same way, so a script can delete with the number it added with. The answer is the
    // window's own, so a refused timer reaches the script as false.
    return wnd->AddTimer(static_cast<uint32_t>(id), interval, function);
  });
}

// Adds a timer whose id the script need not choose. Random ids are offered to AddTimer until the
// window accepts one, and that id is written to "LuaRet".
bool CLuaScriptLib::Lua_WndAddTimerBrief(int interval, const std::string& function) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndAddTimerBrief", [&](RDWndBaseCL* wnd) {
    // An empty function name is turned away before the loop, because drawing another id could not
    // mend it.
    if (function.empty())
      return false;
    for (int draw = 0; draw < kBriefTimerDraws; ++draw) {
      const int32_t id = GameUtilty::Instance().RandRange(10000, 99999);
      // A refusal is taken as a sign that the id is in use, and another is drawn. With half the
      // ids of the range taken, about two draws are enough on average. A refusal that has nothing
      // to do with the id uses up all 1000 draws.
      if (wnd->AddTimer(static_cast<uint32_t>(id), interval, function)) {
        // The script needs this number to stop the one timer through Lua_WndDelTimer. Ids chosen
        // for Lua_WndAddTimer share the same set, so a script's own id between 10000 and 99999 can
        // meet a drawn one.
        LuaHelp::SetLuaRetNumber(id);
        return true;
      }
    }
    // No id was accepted: no timer was added and "LuaRet" keeps its earlier value.
    return false;
  });
}

bool CLuaScriptLib::Lua_WndDelTimer(int id) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndDelTimer",
                                        [&](RDWndBaseCL* wnd) { return wnd->DelTimer(static_cast<uint32_t>(id)); });
}

bool CLuaScriptLib::Lua_WndDelAllTimer() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndDelAllTimer", [&](RDWndBaseCL* wnd) {
    // Timers with chosen ids and those with drawn ids go together, since both were added through
    // the same AddTimer.
    wnd->DelAllTimer();
    return true;
  });
}

bool CLuaScriptLib::Lua_WndGetItemGUIDataHandle() {
  return luawnd::OnCurrent<RDWnd2DItemCtrl>("CLuaScriptLib::Lua_WndGetItemGUIDataHandle", [&](RDWnd2DItemCtrl* wnd) {
    // The cast gives null both when the control holds no data and when its data is of another
    // kind; either way the script gets false and "LuaRet" is not written.
    auto* data = dynamic_cast<ItemGUIDataCL*>(wnd->GetGUIData());
    if (!data)
      return false;
    // Only "LuaRet" is written. The handle names the item data and not a window, so "Temporary"
    // goes on naming the item control.
    LuaHelp::SetLuaRetHandle(data->GetHandle());
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetTipFunction(const std::string& function) {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndSetTipFunction", [&](RDWnd2DBaseCL* wnd) {
    wnd->SetTipFunction(function);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetTipInfo(const std::string& text) {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndSetTipInfo", [&](RDWnd2DBaseCL* wnd) {
    wnd->SetTipInfo(text);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetTipAutoRemove(bool on) {
  return luawnd::OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_WndSetTipAutoRemove", [&](RDWnd2DBaseCL* wnd) {
    wnd->SetTipAutoRemove(on);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndMoveToParentBottom() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndMoveToParentBottom", [&](RDWndBaseCL* wnd) {
    // The window alone is passed: finding its parent and its place among the siblings is left to
    // the helper.
    Tools::MoveCtrlToParentBottom(wnd);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndMoveToParentTop() {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndMoveToParentTop", [&](RDWndBaseCL* wnd) {
    Tools::MoveCtrlToParentTop(wnd);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetTextColorM(unsigned int colour) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetTextColorM", [&](RDWndBaseCL* wnd) {
    // The colour is one packed number and is passed on without any change to its bytes.
    wnd->SetTextColorM(colour);
    return true;
  });
}

bool CLuaScriptLib::Lua_WndSetTextM(const std::string& text) {
  return luawnd::OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_WndSetTextM", [&](RDWndBaseCL* wnd) {
    wnd->SetTextM(text);
    return true;
  });
}

// Lists the methods of this family with the names scripts call them by. A method added above can
// be reached through this table only once it has its own entry here.
std::span<const Script::LuaMethod> LuaWindowPropertyMethods() {
  // The array has to be static: the span handed out only points at it and would dangle if the
  // array ended with the call.
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_WndSetMoveWithLBM>("Lua_WndSetMoveWithLBM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetIsESCClose>("Lua_WndSetIsESCClose"),
      Script::Def<&CLuaScriptLib::Lua_WndSetFlagsM>("Lua_WndSetFlagsM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetCanRevMsg>("Lua_WndSetCanRevMsg"),
      Script::Def<&CLuaScriptLib::Lua_WndCloseM>("Lua_WndCloseM"),
      Script::Def<&CLuaScriptLib::Lua_WndGetParentM>("Lua_WndGetParentM"),
      Script::Def<&CLuaScriptLib::Lua_WndPtInWindowM>("Lua_WndPtInWindowM"),
      Script::Def<&CLuaScriptLib::Lua_WndGetEnableM>("Lua_WndGetEnableM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetEnableM>("Lua_WndSetEnableM"),
      Script::Def<&CLuaScriptLib::Lua_WndGetPosM>("Lua_WndGetPosM"),
      Script::Def<&CLuaScriptLib::Lua_WndGetSizeM>("Lua_WndGetSizeM"),
      Script::Def<&CLuaScriptLib::Lua_WndGetVisibleM>("Lua_WndGetVisibleM"),
      Script::Def<&CLuaScriptLib::Lua_WndGetIDM>("Lua_WndGetIDM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetIDM>("Lua_WndSetIDM"),
      Script::Def<&CLuaScriptLib::Lua_WndGetParam>("Lua_WndGetParam"),
      Script::Def<&CLuaScriptLib::Lua_WndSetParam>("Lua_WndSetParam"),
      Script::Def<&CLuaScriptLib::Lua_WndAddProperty>("Lua_WndAddProperty"),
      Script::Def<&CLuaScriptLib::Lua_WndDelProperty>("Lua_WndDelProperty"),
      Script::Def<&CLuaScriptLib::Lua_WndGetProperty>("Lua_WndGetProperty"),
      Script::Def<&CLuaScriptLib::Lua_WndSetPosM>("Lua_WndSetPosM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetSizeM>("Lua_WndSetSizeM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetFocusM>("Lua_WndSetFocusM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetVisible>("Lua_WndSetVisible"),
      Script::Def<&CLuaScriptLib::Lua_WndSetActiveM>("Lua_WndSetActiveM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetKeyFocusM>("Lua_WndSetKeyFocusM"),
      Script::Def<&CLuaScriptLib::Lua_WndGetScreenPos>("Lua_WndGetScreenPos"),
      Script::Def<&CLuaScriptLib::Lua_WndRegistScript>("Lua_WndRegistScript"),
      Script::Def<&CLuaScriptLib::Lua_WndPurgeScript>("Lua_WndPurgeScript"),
      Script::Def<&CLuaScriptLib::Lua_WndAddTimer>("Lua_WndAddTimer"),
      Script::Def<&CLuaScriptLib::Lua_WndAddTimerBrief>("Lua_WndAddTimerBrief"),
      Script::Def<&CLuaScriptLib::Lua_WndDelTimer>("Lua_WndDelTimer"),
      Script::Def<&CLuaScriptLib::Lua_WndDelAllTimer>("Lua_WndDelAllTimer"),
      Script::Def<&CLuaScriptLib::Lua_WndGetItemGUIDataHandle>("Lua_WndGetItemGUIDataHandle"),
      Script::Def<&CLuaScriptLib::Lua_WndSetTipFunction>("Lua_WndSetTipFunction"),
      Script::Def<&CLuaScriptLib::Lua_WndSetTipInfo>("Lua_WndSetTipInfo"),
      Script::Def<&CLuaScriptLib::Lua_WndSetTipAutoRemove>("Lua_WndSetTipAutoRemove"),
      Script::Def<&CLuaScriptLib::Lua_WndMoveToParentBottom>("Lua_WndMoveToParentBottom"),
      Script::Def<&CLuaScriptLib::Lua_WndMoveToParentTop>("Lua_WndMoveToParentTop"),
      Script::Def<&CLuaScriptLib::Lua_WndSetTextColorM>("Lua_WndSetTextColorM"),
      Script::Def<&CLuaScriptLib::Lua_WndSetTextM>("Lua_WndSetTextM"),
  };
  // The span takes its length from the array, so a new entry needs no count changed.
  return kMethods;
}
