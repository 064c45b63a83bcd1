#pragma once
// Windows made of a layout and a script of the same name: Bag.lay gives the
// windows, Bag.lua their behaviour. The script fills LuaUI.Bag with one
// table per window below the layout's root (LuaUI.Bag.btnClose, ...) and
// puts functions in them; a function whose name the global "LuaUIEvent"
// lists under an event id ({[1003] = "OnClick"}) handles that event of the
// window, and LuaUI.Bag.OnInit runs whenever a window of the layout has
// been built, as OnInit(root handle, 0, 0, 0).
//
// The GUI bridge hands every loaded layout to OnLoadLayOut. The first load
// of a name finds the script (the script manager's folders: the area's
// "guiscript" first), prepares the tables, runs the script, records which
// window event runs which function and binds them on the tree, then runs
// OnInit; later windows of the layout only get the recorded bindings and
// their OnInit. A layout without a script is remembered as such and costs
// nothing afterwards, until Clear or ClearAll.
//
// Handler expressions are the path of quoted window names:
//   LuaUI["Bag"]["btnClose"].OnClick
// Names are written as Lua string literals (quotes, backslashes and control
// bytes escaped), so no window name can change what the expression does.
//
// Scripts run during a load may close or release any window, the root
// included, or clear the manager: the root is looked up again by its handle
// after every Lua run, and the load ends when it is gone. A load of the same
// layout while its script first runs is left unbound (the script would run
// itself without end otherwise). Walks of the window tree and of the Lua
// tables go at most kMaxDepth levels deep, and a table met twice (a cycle)
// is visited once.
//
// Lua runs only through the script manager (LoadFile, DoString). Game
// thread only; re-entered when a script loads another layout.
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class RDWndBaseCL;

// One layout's record, and nested, one per child window with handlers
// below it. A layout without a script has an empty record.
struct LuaUIEntry {
  std::string name;                      // the layout's, or the child window's
  std::map<int32_t, std::string> events; // event id -> handler expression
  std::list<LuaUIEntry> children;        // in the order first needed
  std::string initFunc;                  // the OnInit expression (top entry only)

  bool HasBindings() const { return !events.empty() || !children.empty(); }
};

class LuaUIManager {
public:
  static constexpr int kMaxDepth = 64;

  // The process's manager.
  static LuaUIManager& Instance();
  // A fresh manager (event names forgotten too). Tests only.
  static void ResetForTest();

  // A layout was loaded into `root`: `path` is the file's path, or the root's
  // name for a layout built from text. The name is what follows the last
  // backslash, without a final ".lay" (any case) when it is longer than
  // that; an empty name does nothing.
  void OnLoadLayOut(std::string path, RDWndBaseCL* root);
  // Forgets every layout (the event names stay): the next load of any
  // layout runs its script again.
  void ClearAll();
  // Forgets the layout of exactly that name.
  void Clear(const std::string& name);

  // The layout's record; null while the name is unknown.
  const LuaUIEntry* Find(const std::string& name) const;
  const std::map<int32_t, std::string>& EventNames() const { return eventNames_; }

  // The layout name of a path as OnLoadLayOut takes it.
  static std::string LayoutName(const std::string& path);
  // The expression LuaUI["n0"]["n1"]... followed by ".member" (a Lua name)
  // or ["member"] (anything else).
  static std::string HandlerExpression(const std::vector<std::string>& path, const std::string& member);

private:
  LuaUIManager() = default;

  // The first load's steps after the script ran; nothing when the root went.
  void RegisterLayout(const std::string& name, uint32_t rootHandle);
  void LoadEventNames();
  std::map<int32_t, std::string> BuildEventMap(const std::vector<std::string>& path);
  static void ApplyEvents(const LuaUIEntry& entry, RDWndBaseCL* window, int depth);
  static void RunInit(const std::string& expression, uint32_t rootHandle);
  static void PrepareTables(const std::string& name, RDWndBaseCL* root);
  static void PruneEmptyTables(const std::string& name);
  static bool HasInit(const std::string& name);

  std::map<std::string, LuaUIEntry> layouts_;
  std::map<int32_t, std::string> eventNames_;
  std::map<std::string, int32_t> idOfName_; // each handler name's smallest id
  std::set<std::string> firstLoads_;        // names whose script is running
};
