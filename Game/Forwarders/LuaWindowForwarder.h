#pragma once
// The Lua-scripted windows' seam, forwarded to the manager of those windows
// (LuaUIManager): every layout the GUI bridge hands over, and the clearing
// of every layout when the scripts are reloaded. Installed by the global
// objects. Game thread only.
#include <string>

#include "Game/Seams/LuaWindowSeam.h"

class LuaWindowForwarder : public LuaWindowForm {
public:
  void LuaUIManager_OnLoadLayOut(const std::string& path, RDWndBaseCL* root) override;
  void LuaUIManager_LayoutClearAll() override;
};
