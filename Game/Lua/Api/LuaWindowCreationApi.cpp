// The window creation family of the Lua interface: windows and controls
// made by scripts, child look-up, layouts loaded into the current window,
// and sizing to the children. Every method acts on the current window (the
// live window "Temporary" names); a method that hands a window out writes
// its handle to "LuaRet" and "Temporary"; a refusal writes nothing.
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/LayoutDocument.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "GUI/src/UIWndProperty.h"
#include "Game/GUI/Notices/RDWnd2DGuideImageCL.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/ScriptMenuKeeper.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Platform/Os/XmlNesting.h"

namespace {

// The window is handed out: "LuaRet" and "Temporary" name it.
void HandOutWindow(RDWndBaseCL* wnd) {
  LuaHelp::SetLuaRetHandle(wnd->GetHandle());
  LuaHelp::SetTemporary(wnd->GetHandle());
}

RDWnd2DBaseCL* CurrentWindow2D() { return dynamic_cast<RDWnd2DBaseCL*>(LuaHelp::GetTemporaryWnd()); }

// A window made under a parent that already has a live child of its name
// joins nothing and belongs to its maker: it goes again, and nothing is
// handed out.
// A position or size from a script, held within the range layouts keep, so
// that the sums a window makes of them on the screen stay in range.
int32_t Coordinate(const std::string& text) {
  return std::clamp(StrToNum(text), -UIWndProperty::kCoordinateLimit, UIWndProperty::kCoordinateLimit);
}

bool KeepIfJoined(RDWndBaseCL* wnd) {
  if (wnd->IsAliveM())
    return true;
  wnd->Release();
  return false;
}

} // namespace

bool CLuaScriptLib::Lua_CreateWndByString(const std::string& description) {
  RD_TRY
  RDWndBaseCL* current = LuaHelp::GetTemporaryWnd();
  if (!current || !current->IsAliveM())
    return false;
  std::string text;
  text.reserve(description.size());
  for (const char c : description)
    if (c != ' ' && c != '\t')
      text += c;
  std::vector<std::string> parts;
  SplitByChar(text, &parts, ',');
  if (parts.size() < 2)
    return false;
  const auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  if (parts[0] == "RDWnd2DGuideImageCL") {
    auto* parent = dynamic_cast<RDWnd2DBaseCL*>(current);
    if (!parent)
      return false;
    const auto imageId = static_cast<uint32_t>(AtoiSaturated(part(2)));
    const int32_t x = Coordinate(part(3));
    const int32_t y = Coordinate(part(4));
    const int32_t width = Coordinate(part(5));
    const int32_t height = Coordinate(part(6));
    const int32_t ignored = parts.size() > 7 ? AtoiSaturated(parts[7]) : -1;
    auto* guide = new RDWnd2DGuideImageCL(parts[1], parent, imageId, ignored, x, y, width, height, 0);
    if (!KeepIfJoined(guide))
      return false;
    HandOutWindow(guide);
    return true;
  }
  if (parts[0] == "RDWnd2DPopupMenuCL") {
    RDWnd2DPopupMenuCL* menu = ScriptMenuKeeper::Instance().Create(current, parts[1]);
    if (!menu)
      return false;
    HandOutWindow(menu);
    return true;
  }
  return false;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_CreateWndByString", false)
}

bool CLuaScriptLib::Lua_FindChildM(const std::string& name) {
  RD_TRY
  if (name.empty())
    return false;
  RDWndBaseCL* current = LuaHelp::GetTemporaryWnd();
  RDWndBaseCL* child = current ? current->FindChildM(name) : nullptr;
  if (!child)
    return false;
  HandOutWindow(child);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_FindChildM", false)
}

bool CLuaScriptLib::Lua_WndCreateCtrl(int uiType, const std::string& element) {
  RD_TRY
  RDWndBaseCL* current = LuaHelp::GetTemporaryWnd();
  if (element.empty() || !current)
    return false;
  // The declaration always goes first: the text is one element.
  const std::string full = std::string(LayoutDocument::kDeclaration) + element;
  if (!Os::XmlNestingWithin(full))
    return false;
  TiXmlDocument doc;
  doc.Parse(full.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  const TiXmlElement* first = doc.Error() ? nullptr : doc.FirstChildElement();
  RDUIManagerCL* manager = RDGetUIManager();
  if (!first || !manager)
    return false;
  std::unique_ptr<UIWndProperty> record = manager->CreateProperty(uiType);
  if (!record)
    return false;
  record->ReadElement(*first);
  if (record->UIType != uiType)
    return false;
  RDWndBaseCL* control = manager->CreateControl(record.get(), current);
  if (!control || !KeepIfJoined(control))
    return false;
  control->SetPropertyM(record.get());
  HandOutWindow(control);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndCreateCtrl", false)
}

bool CLuaScriptLib::Lua_WndLoadLayOut(const std::string& name) {
  RD_TRY
  RDWnd2DBaseCL* current = CurrentWindow2D();
  if (name.empty() || !current)
    return false;
  // Layouts come from the layout folders: a name climbing out of them (or
  // naming a drive) reads no other file of the machine.
  std::string inside;
  if (!ResolveInsideFolder(GetExePath() + "\\GUILayout", name + ".lay", inside))
    return false;
  current->LoadLayout(name);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndLoadLayOut", false)
}

bool CLuaScriptLib::Lua_WndLoadLayOutFile(const std::string& path) {
  RD_TRY
  RDWnd2DBaseCL* current = CurrentWindow2D();
  if (path.empty() || !current)
    return false;
  // Scripts may come from the server: only files below the program folder.
  std::string file;
  if (!ResolveInsideFolder(GetExePath(), path, file) || !IsArchiveFile(file.c_str()))
    return false;
  current->LoadLayOut(file);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndLoadLayOutFile", false)
}

bool CLuaScriptLib::Lua_WndLoadLayOutString(const std::string& text) {
  RD_TRY
  RDWnd2DBaseCL* current = CurrentWindow2D();
  if (text.empty() || !current)
    return false;
  current->LoadLayOutString(text);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndLoadLayOutString", false)
}

bool CLuaScriptLib::Lua_WndCalSize() {
  RD_TRY
  RDWnd2DBaseCL* current = CurrentWindow2D();
  if (!current)
    return false;
  current->CalSize();
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndCalSize", false)
}

std::span<const Script::LuaMethod> LuaWindowCreationMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_CreateWndByString>("Lua_CreateWndByString"),
      Script::Def<&CLuaScriptLib::Lua_FindChildM>("Lua_FindChildM"),
      Script::Def<&CLuaScriptLib::Lua_WndCreateCtrl>("Lua_WndCreateCtrl"),
      Script::Def<&CLuaScriptLib::Lua_WndLoadLayOut>("Lua_WndLoadLayOut"),
      Script::Def<&CLuaScriptLib::Lua_WndLoadLayOutFile>("Lua_WndLoadLayOutFile"),
      Script::Def<&CLuaScriptLib::Lua_WndLoadLayOutString>("Lua_WndLoadLayOutString"),
      Script::Def<&CLuaScriptLib::Lua_WndCalSize>("Lua_WndCalSize"),
  };
  return kMethods;
}
