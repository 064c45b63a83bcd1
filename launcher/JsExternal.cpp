/*
 * Turns a page script's call into a host call in two steps: a name becomes an id by its place in
 * the name list, and the id selects the argument check and the action.
 */
#include "launcher/JsExternal.h"

#include "launcher/LauncherLog.h"

using Browser::ScriptValue;
using Browser::ScriptValueType;

const std::vector<std::string>& JsExternal::Names() {
  static const std::vector<std::string> names = {"CloseWindow", "MoveWindow", "DownDLQ"};
  return names;
}

DispResult JsExternal::GetIDsOfNames(const std::string& name, int32_t& id) const {
  const auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      // The id is the list position added to 100, so "DownDLQ" at index 2 gives 102; reordering
      // the names would break the match with the constants Invoke switches on.
      id = DISPID_CLOSEWINDOW + static_cast<int32_t>(i);
      return DispResult::Ok;
    }
  }
  return DispResult::NotImplemented;
}

DispResult JsExternal::Invoke(int32_t id, const std::vector<ScriptValue>& args) {
  auto all = [&](ScriptValueType type) {
    for (const ScriptValue& a : args)
      if (a.type != type)
        return false;
    return true;
  };
  switch (id) {
  case DISPID_CLOSEWINDOW:
    // A test download to a fixed place never suited a game list: the call
    // is only noted.
    WriteLog("页面调用了CloseWindow");
    return DispResult::Ok;
  case DISPID_MOVEWINDOW:
    if (args.size() == 4 && all(ScriptValueType::Int32))
      m_host.MoveBrowser(args[0].integer, args[1].integer, args[2].integer, args[3].integer);
    return DispResult::Ok;
  case DISPID_DOWNDLQ:
    // The script passes the digest first while the host takes the address first, hence the swapped
    // indexes.
    if (args.size() == 2 && all(ScriptValueType::String))
      m_host.OpenOrDownloadGame(args[1].text, args[0].text);
    return DispResult::Ok;
  default: return DispResult::MemberNotFound;
  }
}
