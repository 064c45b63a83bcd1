#pragma once
// The script statement that runs a window's script handler:
// "<function>(<sender handle>,<p1>,<p2>,<p3>)", the handle unsigned and the
// three values signed, separated by commas without spaces. The sender is its
// window handle (0 without a sender), so the number stays valid on 64-bit and
// goes stale with the window. The statement is never cut, however long the
// function expression.
#include <string>
#include <string_view>

#include "GUI/src/EventDataD.h"

std::string MakeUIEventStatement(std::string_view function, const EventDataD& event);
