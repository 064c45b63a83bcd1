/*
 * Hands each loaded layout, and the clearing of all layouts, straight to the LuaUIManager
 * singleton.
 */
#include "Game/Forwarders/LuaWindowForwarder.h"

#include "Game/Lua/LuaUIManager.h"

void LuaWindowForwarder::LuaUIManager_OnLoadLayOut(const std::string& path, RDWndBaseCL* root) {
  LuaUIManager::Instance().OnLoadLayOut(path, root);
}

void LuaWindowForwarder::LuaUIManager_LayoutClearAll() { LuaUIManager::Instance().ClearAll(); }
