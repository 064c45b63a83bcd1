/*
 * Turns the functions a layout's script defines into event bindings on the layout's windows. A
 * first load mirrors the window tree as nested Lua tables, runs the script to fill them, then
 * reads them back into a LuaUIEntry tree of handler expressions, which ApplyEvents puts on the
 * windows before OnInit runs. Later loads replay that record without reading the tables. Windows
 * are carried across Lua runs as handles, and the Lua state is fetched anew by each helper,
 * because a script may close the one or replace the other.
 */
#include "Game/Lua/LuaUIManager.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "Core/Base/PathText.h"
#include "GUI/src/RDWndBaseCL.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaCallPath.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaNumbers.h"
#include "Game/Lua/LuaScriptManager.h"

namespace {

std::unique_ptr<LuaUIManager>& UIManagerSlot() {
  static std::unique_ptr<LuaUIManager> manager;
  return manager;
}

lua_State* ScriptState() {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  return script ? script->GetLuaState() : nullptr;
}

// A keyword cannot follow a dot in Lua, so HandlerExpression writes such a member in brackets:
// ["end"], not .end.
bool IsLuaKeyword(std::string_view name) {
  static constexpr std::string_view kKeywords[] = {"and", "break",    "do",     "else", "elseif", "end",   "false",
                                                   "for", "function", "if",     "in",   "local",  "nil",   "not",
                                                   "or",  "repeat",   "return", "then", "true",   "until", "while"};
  return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords);
}

// The text as a Lua string literal: quotes, backslashes and control bytes as
// three-digit escapes, every other byte (GB2312 included) as it is.
void AppendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (const char ch : text) {
    // Unsigned first: where char is signed, GB2312 bytes would be negative, pass the test below
    // 0x20 and be escaped.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\' || c < 0x20 || c == 0x7F) {
      // A backslash, three digits and the terminator. The width is fixed because Lua reads up to
      // three digits: a line feed before "1" gives \0101, where \101 would be the letter A.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// The global "LuaUI" pushed; false (nil pushed) when it is not a table.
bool PushLuaUITable(lua_State* L) {
  lua_pushliteral(L, "LuaUI");
  lua_rawget(L, LUA_GLOBALSINDEX);
  return lua_istable(L, -1);
}

// table[key] of the table at the top pushed, made a new table first when it
// is not one.
void PushChildTable(lua_State* L, const std::string& key) {
  lua_pushlstring(L, key.data(), key.size());
  lua_rawget(L, -2);
  if (lua_istable(L, -1))
    return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushlstring(L, key.data(), key.size());
  lua_pushvalue(L, -2);
  // The stack is now parent, new table, key, new table, which puts the parent at -4. The set pops
  // two and leaves the new table on top, like the early return above.
  lua_rawset(L, -4);
}

// The index must be absolute, since the nil pushed here shifts relative ones. Both outcomes leave
// the stack as it was: lua_next pops the key when it finds nothing.
bool IsEmptyTable(lua_State* L, int index) {
  lua_pushnil(L);
  if (lua_next(L, index) != 0) {
    lua_pop(L, 2);
    return false;
  }
  return true;
}

// The table at the top: entries holding an empty table go; tables with
// entries are visited in turn, each once, at most kMaxDepth deep.
void PruneTableAtTop(lua_State* L, int depth, std::unordered_set<const void*>& seen) {
  // Four slots cover a level: the key and value of this traversal, and the key and value
  // IsEmptyTable reads from that value.
  if (depth > LuaUIManager::kMaxDepth || !lua_checkstack(L, 4))
    return;
  const int table = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    if (lua_istable(L, -1)) {
      // Tested before the descent, so in {a={b={}}} b is removed from a, while a itself stays as
      // an empty table.
      if (IsEmptyTable(L, lua_gettop(L))) {
        // Clearing an existing field during the traversal is allowed.
        lua_pop(L, 1);
        // The key is copied because the original must remain on the stack for the next lua_next.
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, table);
        continue;
      }
      if (seen.insert(lua_topointer(L, -1)).second)
        PruneTableAtTop(L, depth + 1, seen);
    }
    lua_pop(L, 1);
  }
}

// Depth-first over the child lists below the root, at most kMaxDepth deep:
// visit(window, depth) for each window, depth 1 for the root's children;
// leave(depth) after a window's own children.
template <class Visit, class Leave>
void WalkWindowTree(RDWndBaseCL* root, Visit&& visit, Leave&& leave) {
  // A frame is a window and the index of its next child. An explicit stack makes the depth simply
  // the number of frames: with only the root's frame present, its children are at depth 1.
  std::vector<std::pair<RDWndBaseCL*, size_t>> frames{{root, 0}};
  while (!frames.empty()) {
    RDWndBaseCL* wnd = frames.back().first;
    const size_t at = frames.back().second++;
    const std::vector<RDWndBaseCL*>& children = wnd->GetChildListM();
    if (at >= children.size()) {
      frames.pop_back();
      if (!frames.empty())
        leave(static_cast<int>(frames.size()));
      continue;
    }
    RDWndBaseCL* child = children[at];
    if (!child)
      continue;
    const int depth = static_cast<int>(frames.size());
    visit(child, depth);
    // At the depth limit no frame is pushed, so leave is called here directly. Visits and leaves
    // must stay paired, since PrepareTables pushes a table in one and pops it in the other.
    if (depth < LuaUIManager::kMaxDepth)
      frames.emplace_back(child, 0);
    else
      leave(depth);
  }
}

} // namespace

LuaUIManager& LuaUIManager::Instance() {
  std::unique_ptr<LuaUIManager>& slot = UIManagerSlot();
  if (!slot)
    slot.reset(new LuaUIManager());
  return *slot;
}

void LuaUIManager::ResetForTest() { UIManagerSlot().reset(new LuaUIManager()); }

// "ui\Bag.LAY" gives "Bag"; a file named just ".lay" keeps its name, and a forward slash does not
// count as a separator.
std::string LuaUIManager::LayoutName(const std::string& path) {
  const size_t slash = path.rfind('\\');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 4 && LowerPathText(name.substr(name.size() - 4)) == ".lay")
    name.resize(name.size() - 4);
  return name;
}

std::string LuaUIManager::HandlerExpression(const std::vector<std::string>& path, const std::string& member) {
  std::string out = "LuaUI";
  for (const std::string& name : path) {
    out += '[';
    AppendQuoted(out, name);
    out += ']';
  }
  if (Script::IsPlainName(member) && !IsLuaKeyword(member)) {
    out += '.';
    out += member;
  } else {
    out += '[';
    AppendQuoted(out, member);
    out += ']';
  }
  return out;
}

void LuaUIManager::OnLoadLayOut(std::string path, RDWndBaseCL* root) {
  const std::string name = LayoutName(path);
  if (name.empty() || !root)
    return;
  const uint32_t rootHandle = root->GetHandle();
  if (const auto known = layouts_.find(name); known != layouts_.end()) {
    if (known->second.HasBindings())
      ApplyEvents(known->second, root, 0);
    // A copy: the OnInit may clear the manager.
    const std::string init = known->second.initFunc;
    if (!init.empty())
      RunInit(init, rootHandle);
    return;
  }
  LuaScriptManager* scripts = LuaScriptManager::GetInstance();
  // Nothing is recorded here, so a load that comes before the Lua state exists does not keep a
  // later one from running the script.
  if (!scripts->GetScript())
    return;
  // A script that loads its own layout again while it first runs would run
  // itself without end: the inner load is left unbound.
  if (firstLoads_.count(name) != 0)
    return;
  const std::string script = name + ".lua";
  if (scripts->FindScriptFile(script).empty()) {
    // The empty record sends later loads into the branch for known names, where there is nothing
    // to bind or run, so the folders are not searched again.
    layouts_[name].name = name;
    return;
  }
  firstLoads_.insert(name);
  // Erases the name on each return below. It refers to the local name, which is declared earlier
  // and so outlives it.
  struct FirstLoadEnd {
    std::set<std::string>& loads;
    const std::string& name;
    ~FirstLoadEnd() { loads.erase(name); }
  } end{firstLoads_, name};

  // Children added while the layout was built join the child list.
  root->UpDatedataM();
  root = RDWndBaseCL::FromHandle(rootHandle);
  if (!root)
    return;
  PrepareTables(name, root);
  // Forced, because after a Clear the script manager still has the file on record and would refuse
  // to run it. The result is not tested: a script that fails midway keeps the handlers it had
  // already defined.
  scripts->LoadFile(script, true);
  if (!RDWndBaseCL::FromHandle(rootHandle))
    return;
  RegisterLayout(name, rootHandle);
  PruneEmptyTables(name);
}

void LuaUIManager::ClearAll() { layouts_.clear(); }

void LuaUIManager::Clear(const std::string& name) { layouts_.erase(name); }

const LuaUIEntry* LuaUIManager::Find(const std::string& name) const {
  const auto it = layouts_.find(name);
  return it == layouts_.end() ? nullptr : &it->second;
}

// Lets the script write LuaUI.Bag.btnClose.OnClick without making the tables itself. Existing
// tables are kept with their contents, and sibling windows of one name share a table.
void LuaUIManager::PrepareTables(const std::string& name, RDWndBaseCL* root) {
  lua_State* L = ScriptState();
  // LuaUI, the layout's table and 64 nested window tables take 66 slots; making the deepest one
  // briefly needs two more, 68 of the 72 asked for.
  if (!L || !lua_checkstack(L, kMaxDepth + 8))
    return;
  const int top = lua_gettop(L);
  if (!PushLuaUITable(L)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushliteral(L, "LuaUI");
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  PushChildTable(L, name);
  // The Lua stack mirrors the walk: the table of each window on the way.
  WalkWindowTree(
      root, [L](RDWndBaseCL* wnd, int) { PushChildTable(L, wnd->GetNameM()); }, [L](int) { lua_pop(L, 1); });
  lua_settop(L, top);
}

// Called only while eventNames_ is empty, so names once read are kept even when the Lua state is
// replaced.
void LuaUIManager::LoadEventNames() {
  lua_State* L = ScriptState();
  if (!L)
    return;
  const int top = lua_gettop(L);
  lua_pushliteral(L, "LuaUIEvent");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_istable(L, -1)) {
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      // The key's type is tested, never converted: lua_tostring on a key
      // would confuse the traversal.
      if (lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        eventNames_[Script::NumberToInt32(lua_tonumber(L, -2))] = std::string(text, length);
      }
      lua_pop(L, 1);
    }
  }
  lua_settop(L, top);
  idOfName_.clear();
  // With 1003 and 1010 both naming "OnClick", idOfName_ maps it to 1003, as emplace does not
  // overwrite.
  for (const auto& [id, handler] : eventNames_)
    idOfName_.emplace(handler, id); // ascending ids: the smallest stays
}

std::map<int32_t, std::string> LuaUIManager::BuildEventMap(const std::vector<std::string>& path) {
  std::map<int32_t, std::string> events;
  lua_State* L = ScriptState();
  if (!L)
    return events;
  const int top = lua_gettop(L);
  bool found = PushLuaUITable(L);
  for (size_t i = 0; found && i < path.size(); ++i) {
    lua_pushlstring(L, path[i].data(), path[i].size());
    lua_rawget(L, -2);
    // Removing the parent keeps a single table on the stack however long the path is. A step that
    // is not a table ends the descent, and the map comes back empty.
    lua_remove(L, -2);
    found = lua_istable(L, -1);
  }
  if (found) {
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      // Testing both types first means lua_tolstring below sees only real strings and does not
      // convert a key in place.
      if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TFUNCTION) {
        size_t length = 0;
        const char* key = lua_tolstring(L, -2, &length);
        const std::string member(key, length);
        if (const auto id = idOfName_.find(member); id != idOfName_.end())
          events[id->second] = HandlerExpression(path, member);
      }
      lua_pop(L, 1);
    }
  }
  lua_settop(L, top);
  return events;
}

bool LuaUIManager::HasInit(const std::string& name) {
  lua_State* L = ScriptState();
  if (!L)
    return false;
  const int top = lua_gettop(L);
  bool has = false;
  if (PushLuaUITable(L)) {
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
      lua_pushliteral(L, "OnInit");
      lua_rawget(L, -2);
      has = lua_isfunction(L, -1);
    }
  }
  lua_settop(L, top);
  return has;
}

// Reads the script's tables back along the window tree. A path gets a node only when handlers are
// found under it; the nodes between are made on the way, so HasBindings is true for them through
// their children.
void LuaUIManager::RegisterLayout(const std::string& name, uint32_t rootHandle) {
  if (eventNames_.empty())
    LoadEventNames();
  // Without event names nothing is stored: the next load runs the script
  // again.
  if (eventNames_.empty())
    return;
  RDWndBaseCL* root = RDWndBaseCL::FromHandle(rootHandle);
  if (!root)
    return;
  std::vector<std::vector<std::string>> paths{{name}};
  std::vector<std::string> current{name};
  WalkWindowTree(
      root,
      [&](RDWndBaseCL* wnd, int depth) {
        // Cutting to the depth drops the previous branch: at depth 1 only the layout's name stays,
        // and pushing the window gives {"Bag", "btnClose"}.
        current.resize(static_cast<size_t>(depth));
        current.push_back(wnd->GetNameM());
        paths.push_back(current);
      },
      [](int) {});

  // Made even when no handler turns up, so later loads do not run the script again.
  LuaUIEntry& entry = layouts_[name];
  entry.name = name;
  for (const std::vector<std::string>& path : paths) {
    std::map<int32_t, std::string> events = BuildEventMap(path);
    if (events.empty())
      continue;
    LuaUIEntry* node = &entry;
    // Starts at 1 because path[0] is the layout itself, which entry stands for. Same-named
    // siblings give equal paths and end in the same node.
    for (size_t i = 1; i < path.size(); ++i) {
      auto child = std::find_if(node->children.begin(), node->children.end(),
                                [&](const LuaUIEntry& c) { return c.name == path[i]; });
      if (child == node->children.end()) {
        node->children.emplace_back();
        child = std::prev(node->children.end());
        child->name = path[i];
      }
      node = &*child;
    }
    node->events = std::move(events);
  }
  ApplyEvents(entry, root, 0);
  if (HasInit(name))
    entry.initFunc = HandlerExpression({name}, "OnInit");
  // Copied, and entry is not used after RunInit: the OnInit may clear the manager and destroy the
  // record.
  const std::string init = entry.initFunc;
  if (!init.empty())
    RunInit(init, rootHandle);
}

// A recorded child that this window lacks is skipped with everything below it, so a window built
// differently gets the bindings that still match.
void LuaUIManager::ApplyEvents(const LuaUIEntry& entry, RDWndBaseCL* window, int depth) {
  for (const auto& [id, expression] : entry.events)
    window->RegistScriptEvent(id, expression);
  if (depth >= kMaxDepth)
    return;
  for (const LuaUIEntry& child : entry.children)
    if (child.HasBindings())
      if (RDWndBaseCL* wnd = window->FindChildM(child.name))
        ApplyEvents(child, wnd, depth + 1);
}

// For handle 17 of layout Bag the text run is LuaUI["Bag"].OnInit(17,0,0,0).
void LuaUIManager::RunInit(const std::string& expression, uint32_t rootHandle) {
  LuaHelp::SetTemporary(rootHandle);
  // Built whole before it runs, whatever the length of the names.
  LuaScriptManager::GetInstance()->DoString(expression + "(" + std::to_string(rootHandle) + ",0,0,0)");
}

// Recorded expressions still resolve after this: a table on their path holds the function or the
// next table, so it is not empty.
void LuaUIManager::PruneEmptyTables(const std::string& name) {
  lua_State* L = ScriptState();
  if (!L)
    return;
  const int top = lua_gettop(L);
  if (PushLuaUITable(L)) {
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
      if (IsEmptyTable(L, lua_gettop(L))) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushnil(L);
        // With key and nil pushed above the layout's table, LuaUI is at -4; setting nil removes
        // the layout's entry.
        lua_rawset(L, -4);
      } else {
        // Seeded with the layout's own table, so a reference back to it is not followed.
        std::unordered_set<const void*> seen{lua_topointer(L, -1)};
        PruneTableAtTop(L, 1, seen);
      }
    }
  }
  lua_settop(L, top);
}
