// The tooltip layout family of the Lua interface: size, position, content
// source, rebuild timer and drawn items of the current tip, the tooltip
// whose handle the GUI bridge put in "LuaGlobal.CurTipPointer" before it ran
// the tip's scripts. The handle names nothing once that tip is released, so
// a script holding on to it afterwards is refused like one without a tip:
// every method answers false.
#include <string>

#include "GUI/src/GUITipBase.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"

namespace {

// The timer a tip adds to its owner to rebuild itself.
constexpr uint32_t kTipLayoutTimerId = 1;

// Runs body on the current tip and answers what body returns. The handle is read and resolved anew
// on each call, so no tip pointer outlives a call and a released tip is noticed the next time. The
// label names the calling method when a failure in the body is caught and turned into false.
template <class Body>
bool OnCurrentTip(const char* label, Body&& body) {
  RD_TRY
  GUITipBase* tip = GUITipBase::FromHandle(LuaHelp::GetCurTipPtr());
  if (!tip)
    return false;
  return body(tip);
  LUA_CATCH_RETURN(label, false)
}

} // namespace

bool CLuaScriptLib::Lua_TipSetWidth(int width) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipSetWidth", [&](GUITipBase* tip) {
    // SetSize takes both sizes, so the height is read back to keep it: a 200 by 80 tip given width
    // 250 becomes 250 by 80.
    tip->SetSize(width, tip->GetHeight());
    return true;
  });
}

bool CLuaScriptLib::Lua_TipGetWidth() {
  return OnCurrentTip("CLuaScriptLib::Lua_TipGetWidth", [&](GUITipBase* tip) {
    LuaHelp::SetLuaRetNumber(tip->GetWidth());
    return true;
  });
}

bool CLuaScriptLib::Lua_TipSetHeight(int height) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipSetHeight", [&](GUITipBase* tip) {
    // The mirror of the width setter: the current width is passed back in, so setting both sizes
    // takes two calls, in either order.
    tip->SetSize(tip->GetWidth(), height);
    return true;
  });
}

// Like the other getters here, it writes LuaRet only when there is a tip; after false, LuaRet
// still holds an earlier value.
bool CLuaScriptLib::Lua_TipGetHeight() {
  return OnCurrentTip("CLuaScriptLib::Lua_TipGetHeight", [&](GUITipBase* tip) {
    LuaHelp::SetLuaRetNumber(tip->GetHeight());
    return true;
  });
}

// The layout function is given by name, as a string, not as a Lua function value.
bool CLuaScriptLib::Lua_TipSetLayoutFunction(const std::string& function) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipSetLayoutFunction", [&](GUITipBase* tip) {
    tip->SetLayoutFunction(function);
    return true;
  });
}

// Takes the text itself, where Lua_TipSetLayoutFunction takes the name of a function.
bool CLuaScriptLib::Lua_TipSetStaticInfo(const std::string& text) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipSetStaticInfo", [&](GUITipBase* tip) {
    tip->SetStaticInfo(text);
    return true;
  });
}

// Nothing is read back from the layout, so true says only that there was a tip to lay out.
bool CLuaScriptLib::Lua_TipLayoutText() {
  return OnCurrentTip("CLuaScriptLib::Lua_TipLayoutText", [&](GUITipBase* tip) {
    tip->LayoutText();
    return true;
  });
}

// Here the answer is the tip's own: false means either that there is no tip or that SetLayoutTimer
// refused. The timer id is the same on every call, so scripts cannot choose another one.
bool CLuaScriptLib::Lua_TipSetLayoutTimer(int interval) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipSetLayoutTimer",
                      [&](GUITipBase* tip) { return tip->SetLayoutTimer(kTipLayoutTimerId, interval); });
}

bool CLuaScriptLib::Lua_TipGetTipPosX() {
  return OnCurrentTip("CLuaScriptLib::Lua_TipGetTipPosX", [&](GUITipBase* tip) {
    LuaHelp::SetLuaRetNumber(tip->GetX());
    return true;
  });
}

bool CLuaScriptLib::Lua_TipGetTipPosY() {
  return OnCurrentTip("CLuaScriptLib::Lua_TipGetTipPosY", [&](GUITipBase* tip) {
    LuaHelp::SetLuaRetNumber(tip->GetY());
    return true;
  });
}

// SetPos takes both coordinates, so the other one is read back: a tip at (100, 40) given x 120
// goes to (120, 40).
bool CLuaScriptLib::Lua_TipSetTipPosX(int x) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipSetTipPosX", [&](GUITipBase* tip) {
    tip->SetPos(x, tip->GetY());
    return true;
  });
}

bool CLuaScriptLib::Lua_TipSetTipPosY(int y) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipSetTipPosY", [&](GUITipBase* tip) {
    // Keeps the x the tip has now, so a call after Lua_TipSetTipPosX builds on the position
    // already moved.
    tip->SetPos(tip->GetX(), y);
    return true;
  });
}

bool CLuaScriptLib::Lua_TipAddLine(int x, int y, int length, int fourth, unsigned int colour) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipAddLine", [&](GUITipBase* tip) {
    // The five numbers go on in the order the script gave them, none checked or changed here.
    tip->AddLine(x, y, length, fourth, colour);
    return true;
  });
}

// The text comes first and the font name last, with the position and colour between them; the tip
// gets them in that same order.
bool CLuaScriptLib::Lua_TipAddText(const std::string& text, int x, int y, unsigned int colour,
                                   const std::string& font) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipAddText", [&](GUITipBase* tip) {
    tip->AddText(text, x, y, colour, font);
    return true;
  });
}

// The sixth number is the drawing width, with drawing height 0: only 0
// draws the image (in its own size).
bool CLuaScriptLib::Lua_TipAddImage(unsigned int imageId, int x, int y, unsigned int colour, bool gray, int width) {
  return OnCurrentTip("CLuaScriptLib::Lua_TipAddImage", [&](GUITipBase* tip) {
    // The height is fixed at 0 here, so a script has no way to give one.
    tip->AddImage(imageId, x, y, colour, gray, width, 0);
    return true;
  });
}

// Binds the script names to the methods above. The array is static so that the span stays valid
// for the caller, and a tip method without an entry is not offered through this table.
std::span<const Script::LuaMethod> LuaTooltipMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_TipSetWidth>("Lua_TipSetWidth"),
      Script::Def<&CLuaScriptLib::Lua_TipGetWidth>("Lua_TipGetWidth"),
      Script::Def<&CLuaScriptLib::Lua_TipSetHeight>("Lua_TipSetHeight"),
      Script::Def<&CLuaScriptLib::Lua_TipGetHeight>("Lua_TipGetHeight"),
      Script::Def<&CLuaScriptLib::Lua_TipSetLayoutFunction>("Lua_TipSetLayoutFunction"),
      Script::Def<&CLuaScriptLib::Lua_TipSetStaticInfo>("Lua_TipSetStaticInfo"),
      Script::Def<&CLuaScriptLib::Lua_TipLayoutText>("Lua_TipLayoutText"),
      Script::Def<&CLuaScriptLib::Lua_TipSetLayoutTimer>("Lua_TipSetLayoutTimer"),
      Script::Def<&CLuaScriptLib::Lua_TipGetTipPosX>("Lua_TipGetTipPosX"),
      Script::Def<&CLuaScriptLib::Lua_TipGetTipPosY>("Lua_TipGetTipPosY"),
      Script::Def<&CLuaScriptLib::Lua_TipSetTipPosX>("Lua_TipSetTipPosX"),
      Script::Def<&CLuaScriptLib::Lua_TipSetTipPosY>("Lua_TipSetTipPosY"),
      Script::Def<&CLuaScriptLib::Lua_TipAddLine>("Lua_TipAddLine"),
      Script::Def<&CLuaScriptLib::Lua_TipAddText>("Lua_TipAddText"),
      Script::Def<&CLuaScriptLib::Lua_TipAddImage>("Lua_TipAddImage"),
  };
  return kMethods;
}
