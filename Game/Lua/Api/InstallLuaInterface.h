#pragma once
// The one call a program makes, once, before the game starts (before any
// Lua state is made): every family of the Lua interface built so far binds
// its methods into the interface's catalogue (LuaScriptApiFamilies.h), so
// every state made afterwards registers them on "UI". A state made without
// it has an empty "UI" and says so once in the log.
//
// Calling it again changes nothing. Game thread, before the game starts.
void InstallLuaInterface();
