#pragma once
// The catalogue of the Lua interface: its 234 methods in sixteen families,
// each name in exactly one family, in the order of registration. Names are
// registered from this one table, family by family, as each family's
// methods are built: a family's `bound` list holds its method entries (the
// same names, in the same order) once they exist, and is empty before. A
// name of a family not built yet is not registered at all, so a script
// calling it gets the ordinary Lua error for a missing method, which the
// script host reports; nothing pretends to work.
#include <span>

#include "Game/Lua/LuaBinder.h"

struct LuaApiFamily {
  const char* name;                         // what the family covers
  std::span<const char* const> methods;     // every method name of the family
  std::span<const Script::LuaMethod> bound; // the built methods; empty until built
};

std::span<const LuaApiFamily> LuaApiFamilies();

// Makes a built family installable: `bound` must name every method of one
// family, in the catalogue's order (the entries are kept, not copied: give
// static storage). False, and nothing changes, when it matches no family.
// Called by the install call of the interface (InstallLuaInterface) before
// any state is made; states made afterwards register the family.
bool BindLuaApiFamily(std::span<const Script::LuaMethod> bound);
// Whether any family is bound.
bool IsLuaInterfaceInstalled();
