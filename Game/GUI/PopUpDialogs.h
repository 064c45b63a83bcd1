#pragma once
// The UI manager's open pop-up dialogs (message boxes) looked up by window
// name: a window that opened a box under a name of its own ("<name>Box")
// closes it when it goes, so no box outlives what it asks about. Game
// thread only.
#include <string>

class RDWndBaseCL;

namespace PopUpDialogs {

// The open pop-up dialog of that name (the top one when several), else null;
// a dialog that is closing already does not count.
RDWndBaseCL* Find(const std::string& name);
// Closes every open pop-up dialog of that name.
void Close(const std::string& name);

} // namespace PopUpDialogs
