#pragma once
// The game's side of the GUI toolkit's bridge: a window's script handlers
// run as Lua statements, layout elements of control type 13 become the
// game's item cells (through the item windows' seam), interface sounds play
// as two-dimensional sounds, layouts are looked for in the area's layout
// folder first, every loaded layout goes to the Lua-scripted windows'
// manager (through its seam) and raises Lua event 58, and tooltips are
// filled from scripts.
//
// Windows reach the scripts by their handles (never addresses): the global
// "Temporary" and the statements' first number are the sender's handle, and
// "LuaGlobal.CurTipPointer" the tooltip's.
//
// The eight script operations follow the catch-all convention under the
// label "GameGUIDataBridgeCL::<operation>"; a Lua error inside them is the
// script host's report and is otherwise ignored. Made once by the start-up
// and installed with RDSetGUIDataBridge. Game thread only.
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "GUI/src/GameGUIDataBridge.h"

class GameGUIDataBridgeCL : public GameGUIDataBridge {
public:
  RDWndBaseCL* CreateCustomCtrl(const std::string& name, RDWndBaseCL* parent, uint32_t imageId, uint32_t colour,
                                int32_t x, int32_t y, uint32_t style) override;
  // The sound manager plays the event in two dimensions, user value 0; the
  // handle is dropped.
  void PlayUISound(const std::string& path, int32_t kind) override;
  // The client environment's layout folder (the area's when it exists).
  std::string GetLayoutPath() override;
  // "Temporary" := the sender's handle; then the statement
  // "<function>(<handle>,<p1>,<p2>,<p3>)" (MakeUIEventStatement), never cut.
  void CallUIEventLuaFunc(const std::string& function, const EventDataD& event) override;
  // "Temporary" := a; then the function with the numbers a and b.
  void CallLuaFunc(const std::string& function, uint32_t a, uint32_t b) override;
  // "Temporary" := value; LuaParam {text, value}; "OnGameLuaEvent"(event).
  void OnLuaEvent(int32_t event, const std::string& text, uint32_t value) override;
  // The Lua-scripted windows' manager gets the layout, then event 58 with
  // {path, root handle}; "Temporary" is the root meanwhile and its earlier
  // value afterwards.
  void OnLoadLayOut(const std::string& path, RDWndBaseCL* root) override;
  // The function's result when it is a text, else "".
  std::string CallTipsLayoutFunc(const std::string& function) override;
  // ReadTipDescription; its complaints go to the Lua log and the client log.
  void ParseTipString(const std::string& description, std::list<TipElement>& elements) override;
  // "TipParam" := a new table of the parameters, text to text; made inside a
  // protected call (a state at its memory ceiling keeps the old table, with
  // one log line).
  void SetTipParam(const std::map<std::string, std::string>& params) override;
  void SetCurTipPtr(GUITip* tip) override;
};
