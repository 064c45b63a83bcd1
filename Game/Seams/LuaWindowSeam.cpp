/*
 * Routes Lua window calls to the installed seam; installing null brings back the same static
 * logging form.
 */
#include "Game/Seams/LuaWindowSeam.h"

namespace {
LuaWindowSeam* g_luaWindowSeam = nullptr;
} // namespace

LuaWindowSeam& Seams::LuaWindows() {
  static LuaWindowForm form;
  return g_luaWindowSeam ? *g_luaWindowSeam : form;
}

void Seams::InstallLuaWindows(LuaWindowSeam* seam) { g_luaWindowSeam = seam; }
