#pragma once
// Every call the toolkit makes into the game goes through this interface:
// running a window's script handlers, making the game's control for layout
// elements of type 13, telling the game a layout was loaded, the layout
// folder, interface sounds and filling tooltips from scripts. The defaults
// let the toolkit run without a game: the layout folder is the program
// folder, everything else does nothing.
//
// One bridge is installed for the process (RDSetGUIDataBridge); the toolkit
// reaches it through RDGetGUIDataBridge at each call, so a bridge installed
// later receives only later calls. Bridges are never owned or deleted by the
// toolkit. Game thread only.
//
// Failures inside a game's implementation reach the toolkit as the int 0 of
// the catch-all convention; the defaults cannot fail.
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/TipElement.h"

class GUITip;
class RDWndBaseCL;

class GameGUIDataBridge {
public:
  virtual ~GameGUIDataBridge() = default;

  // The control of a layout element of type 13 (an item slot): the element's
  // name, its parent and the five values the layout loader passes (image id,
  // 0xFFFFFFFF, x, y, style 0). The control joins the parent itself. The
  // default makes the toolkit's item slot (RDWnd2DItemCtrl); null when the
  // parent is not a 2D window.
  virtual RDWndBaseCL* CreateCustomCtrl(const std::string& name, RDWndBaseCL* parent, uint32_t imageId, uint32_t colour,
                                        int32_t x, int32_t y, uint32_t style);
  // An interface sound ("group/event") and the sound kind for the sound
  // manager.
  virtual void PlayUISound(const std::string& path, int32_t kind) {}
  // The folder layouts are looked for first; the default is the program
  // folder followed by a backslash.
  virtual std::string GetLayoutPath();
  // Runs a window's script handler: the statement of MakeUIEventStatement,
  // with the sender as the script's current window.
  virtual void CallUIEventLuaFunc(const std::string& function, const EventDataD& event) {}
  virtual void CallLuaFunc(const std::string& function, uint32_t a, uint32_t b) {}
  virtual void OnLuaEvent(int32_t event, const std::string& text, uint32_t value) {}
  // A layout was loaded from the file (or, for a layout text, for the window
  // of that name) into the root window.
  virtual void OnLoadLayOut(const std::string& path, RDWndBaseCL* root) {}
  // The description text the tip function produces; "" by default.
  virtual std::string CallTipsLayoutFunc(const std::string& function) { return std::string(); }
  // Empties the list and appends the elements of the description, in order
  // (the game's bridge reads it with ReadTipDescription).
  virtual void ParseTipString(const std::string& description, std::list<TipElement>& elements) {}
  // The tooltip's named parameters, for the tip function.
  virtual void SetTipParam(const std::map<std::string, std::string>& params) {}
  // The tooltip being built, for the scripts' tip functions.
  virtual void SetCurTipPtr(GUITip* tip) {}
};

// The installed bridge; when none is installed, the default one (made once,
// never deleted).
GameGUIDataBridge* RDGetGUIDataBridge();
// Installs the bridge for every later call; the previous one is neither
// deleted nor told. Null goes back to the default.
void RDSetGUIDataBridge(GameGUIDataBridge* bridge);
