#pragma once
// Windows found by a path of names, as scripts and the quest windows write
// them: names separated by commas, every space removed first and empty
// names dropped (",A,,B," is "A,B"). From the start window each name moves
// to the direct child of that name (RDWndBaseCL::FindChildM) and the name
// "parent" (exact, lower case) to the parent; the walk ends with null as
// soon as a step finds no window. An empty path gives the start window.
//
// Game thread only (the window tree is the UI manager's).
#include <string_view>

class RDWndBaseCL;

// The walk from `start` (null: null).
RDWndBaseCL* FindWindowByPath(RDWndBaseCL* start, std::string_view path);
// The walk from the UI manager's desktop (no manager or desktop: null).
RDWndBaseCL* GetWindowByPath(std::string_view path);
