#pragma once
// Names of Lua functions as the client gives them: a global name and the
// fields below it, written with dots ("Bag.OnClose") or as quoted strings
// in brackets (LuaUI["Bag"]["btnClose"].OnClick). The script object walks
// such a path through the tables instead of compiling it; the checks of
// names that come from the server use the dotted form.
#include <string_view>
#include <vector>

namespace Script {

// Splits a path into its keys (views into `text`). False, with `keys`
// empty, for anything else: calls, numbers, operators, white space, an
// empty text, quoted keys holding a backslash, a line break or the quote.
// Names are Lua names of ASCII letters, digits and '_'.
bool ParseCallPath(std::string_view text, std::vector<std::string_view>& keys);

// One Lua name, a path of one key ("OnGameLuaEvent").
bool IsPlainName(std::string_view text);

// A path of names joined by dots only ("a", "a.b.c").
bool IsDottedFunctionPath(std::string_view text);

} // namespace Script
