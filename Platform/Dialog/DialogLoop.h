#pragma once
// The dialog toolkit's start and its main loop (GTK 3 on the default GLib
// main context). The launcher's windows, and everything the Desktop layer
// delivers "on the main loop", run on the thread that calls these.
//
// The toolkit is started once per process, on first need: a program that
// never shows a window (a second start that gives way) never touches the
// display. Without a display StartDialogToolkit answers false and nothing
// else here may be used.
namespace Dialog {

// Starts the toolkit (idempotent). False when there is no display to use.
bool StartDialogToolkit();
bool IsDialogToolkitStarted();

// Handles what is pending on the main loop without waiting; true when
// anything was handled. For tests and for waits that must keep windows
// alive.
bool RunPendingDialogEvents();

} // namespace Dialog
