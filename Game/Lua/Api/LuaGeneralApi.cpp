// The general family of the Lua interface: the debugger and Lua logs, a
// chat line, loading scripts and tables, numbers and colours, web pages, a
// data document search, the generic form request and the game-master
// command, and text measures.
#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaResultTables.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Lua/LuaTrace.h"
#include "Platform/Desktop/OpenAddress.h"
#include "Platform/Os/DebugOutput.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr char kLoadAllScript[] = "LoadAllFile.lua";

bool LoadScriptFile(const std::string& name, bool force) {
  if (LuaScriptManager::GetInstance()->LoadFile(name, force))
    return true;
  Script::LuaTrace("Lua_LoadLuaFile, lua文件加载错误:%s.", name.c_str());
  return false;
}

// A text fits a zero-ended field of `size` bytes.
template <size_t N>
bool FitsField(const std::string& text, const char (&)[N]) {
  return text.size() < N;
}

template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
}

// Scripts write hexadecimal as "x10" too: the bare marker reads as "0x".
std::string WithHexZero(std::string text) {
  size_t at = text.find_first_not_of(" \t\n\v\f\r");
  if (at != std::string::npos && (text[at] == '-' || text[at] == '+'))
    ++at;
  if (at < text.size() && (text[at] == 'x' || text[at] == 'X'))
    text.insert(at, 1, '0');
  return text;
}

} // namespace

bool CLuaScriptLib::Lua_Log(const std::string& text) {
  RD_TRY
  Os::DebugOutput(text + "\r\n");
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_Log", false)
}

bool CLuaScriptLib::Lua_LogFile(const std::string& text) {
  RD_TRY
  LuaHelp::WriteLuaLog(text);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_LogFile", false)
}

bool CLuaScriptLib::Lua_ChatMsg(const std::string& text) {
  RD_TRY
  Tools::ShowTypeMessage(1, text.c_str(), 0);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_ChatMsg", false)
}

bool CLuaScriptLib::Lua_LoadLuaFile(const std::string& name) {
  RD_TRY
  return LoadScriptFile(name, false);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_LoadLuaFile", false)
}

bool CLuaScriptLib::Lua_LoadLuaFileForce(const std::string& name) {
  RD_TRY
  return LoadScriptFile(name, true);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_LoadLuaFileForce", false)
}

bool CLuaScriptLib::Lua_LoadAllLuaFiles() {
  RD_TRY
  return LoadScriptFile(kLoadAllScript, false);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_LoadAllLuaFiles", false)
}

bool CLuaScriptLib::Lua_ReloadAllLuaFiles() {
  RD_TRY
  // Called by a script, the manager replaces the state only once the
  // outermost call on it has ended (freeing it now would pull the stack
  // from under the script); the scripts are loaded into the new state then,
  // and the caller is told true.
  LuaScriptManager* manager = LuaScriptManager::GetInstance();
  manager->Reload();
  auto loaded = std::make_shared<std::optional<bool>>();
  manager->RunAfterReload([loaded] { *loaded = LoadScriptFile(kLoadAllScript, false); });
  return loaded->value_or(true);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_ReloadAllLuaFiles", false)
}

bool CLuaScriptLib::Lua_ReloadAllDBFiles() {
  RD_TRY
  CDBManager::Instance()->ReloadAll();
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_ReloadAllDBFiles", false)
}

bool CLuaScriptLib::Lua_HexToInt(const std::string& text) {
  RD_TRY
  LuaHelp::SetLuaRetNumber(StrToNum(WithHexZero(text)));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_HexToInt", false)
}

bool CLuaScriptLib::Lua_OpenUrlUseIE(const std::string& address) {
  RD_TRY
  // Only web addresses leave the game (a script could otherwise start any
  // program or open any file); a refused one is noted and the script goes on.
  if (!address.empty() && !Desktop::IsOpenableAddress(address))
    RDLogCL::Instance()->LogF("Lua_OpenUrlUseIE: not a web address, not opened");
  LuaHelp::OpenUrl(address);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_OpenUrlUseIE", false)
}

bool CLuaScriptLib::Lua_OpenUrlUseIEByType(int kind) {
  RD_TRY
  LuaHelp::OpenUrlByType(kind);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_OpenUrlUseIEByType", false)
}

bool CLuaScriptLib::Lua_FindDBE(const std::string& document, const std::string& resultAttr, const std::string& keyAttr,
                                const std::string& keyValue) {
  RD_TRY
  std::vector<std::string> found;
  if (!CDBManager::Instance()->FindInTableFile(document, resultAttr, found, keyAttr, keyValue))
    return false;
  const std::list<std::string> list(found.begin(), found.end());
  return luaresult::SetLuaRetBuilt(
      [&list](Script::LuaObject& holder) { CLuaScriptLib::LuaHelp_MakeStlListObject(holder, list); });
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_FindDBE", false)
}

bool CLuaScriptLib::Lua_SubmitForm(const std::string& form, const std::string& function,
                                   const std::string& parameters) {
  RD_TRY
  if (form.empty() || function.empty())
    return false;
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  std::vector<std::string> parts;
  SplitString(parameters, &parts, '#', false);
  constexpr size_t kMaxValues = sizeof request->values / sizeof request->values[0];
  // What does not fit the request is refused whole: a cut form would reach
  // the server as something the script never said.
  if (!FitsField(form, request->formName) || !FitsField(function, request->sectionName) || parts.size() > kMaxValues)
    return false;
  for (const std::string& part : parts)
    if (!FitsField(part, request->values[0].valueText))
      return false;
  CopyField(request->formName, form);
  CopyField(request->sectionName, function);
  request->valueCount = static_cast<uint16_t>(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    request->values[i].kind = 9;
    CopyField(request->values[i].valueText, parts[i]);
  }
  CNetMgr::GetInstance()->SendPkg(request.get());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_SubmitForm", false)
}

bool CLuaScriptLib::Lua_SendGMCommand(const std::string& command, const std::string& argument) {
  RD_TRY
  CClientGS::GMCommandReq request{};
  if (!FitsField(command, request.commandText) || !FitsField(argument, request.argumentText))
    return false;
  CopyField(request.commandText, command);
  CopyField(request.argumentText, argument);
  CNetMgr::GetInstance()->SendPkg(&request);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_SendGMCommand", false)
}

namespace {

// The canvas's current font after selecting the name (an unknown name
// keeps the font current before); null without a canvas or a font.
IRDFont* SelectCanvasFont(const std::string& name) {
  RDUIManagerCL* ui = RDGetUIManager();
  ICanvas* canvas = ui ? ui->GetCanvas() : nullptr;
  if (!canvas)
    return nullptr;
  canvas->SelectFont(name.c_str());
  return canvas->GetCurrentFont();
}

} // namespace

bool CLuaScriptLib::Lua_GetFontStrWidth(const std::string& font, const std::string& text) {
  RD_TRY
  IRDFont* current = SelectCanvasFont(font);
  if (!current)
    return false;
  LuaHelp::SetLuaRetNumber(current->GetTextWidth(text.c_str()));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetFontStrWidth", false)
}

bool CLuaScriptLib::Lua_GetFontStrHeight(const std::string& font) {
  RD_TRY
  IRDFont* current = SelectCanvasFont(font);
  if (!current)
    return false;
  LuaHelp::SetLuaRetNumber(current->GetHeight());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetFontStrHeight", false)
}

bool CLuaScriptLib::Lua_MakeARGB(int a, int r, int g, int b) {
  RD_TRY
  const uint32_t colour = (static_cast<uint32_t>(a) & 0xFF) << 24 | (static_cast<uint32_t>(r) & 0xFF) << 16 |
                          (static_cast<uint32_t>(g) & 0xFF) << 8 | (static_cast<uint32_t>(b) & 0xFF);
  LuaHelp::SetLuaRetNumber(colour);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_MakeARGB", false)
}

std::span<const Script::LuaMethod> LuaGeneralMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_Log>("Lua_Log"),
      Script::Def<&CLuaScriptLib::Lua_LogFile>("Lua_LogFile"),
      Script::Def<&CLuaScriptLib::Lua_ChatMsg>("Lua_ChatMsg"),
      Script::Def<&CLuaScriptLib::Lua_LoadLuaFile>("Lua_LoadLuaFile"),
      Script::Def<&CLuaScriptLib::Lua_LoadLuaFileForce>("Lua_LoadLuaFileForce"),
      Script::Def<&CLuaScriptLib::Lua_LoadAllLuaFiles>("Lua_LoadAllLuaFiles"),
      Script::Def<&CLuaScriptLib::Lua_ReloadAllLuaFiles>("Lua_ReloadAllLuaFiles"),
      Script::Def<&CLuaScriptLib::Lua_ReloadAllDBFiles>("Lua_ReloadAllDBFiles"),
      Script::Def<&CLuaScriptLib::Lua_HexToInt>("Lua_HexToInt"),
      Script::Def<&CLuaScriptLib::Lua_OpenUrlUseIE>("Lua_OpenUrlUseIE"),
      Script::Def<&CLuaScriptLib::Lua_OpenUrlUseIEByType>("Lua_OpenUrlUseIEByType"),
      Script::Def<&CLuaScriptLib::Lua_FindDBE>("Lua_FindDBE"),
      Script::Def<&CLuaScriptLib::Lua_SubmitForm>("Lua_SubmitForm"),
      Script::Def<&CLuaScriptLib::Lua_SendGMCommand>("Lua_SendGMCommand"),
      Script::Def<&CLuaScriptLib::Lua_GetFontStrWidth>("Lua_GetFontStrWidth"),
      Script::Def<&CLuaScriptLib::Lua_GetFontStrHeight>("Lua_GetFontStrHeight"),
      Script::Def<&CLuaScriptLib::Lua_MakeARGB>("Lua_MakeARGB"),
  };
  return kMethods;
}
