#pragma once
// The seams: one per subsystem the game shell calls before it is built (the
// game state managers, the Lua-scripted windows, the window manager and
// heads-up display, login and role selection, the item and trade windows,
// the role and quest windows, the social windows, the embedded web view).
// Each is an interface of the operations the client calls, named
// <class>_<operation> after the class and operation they stand for, and a
// logging form installed until the subsystem lands. Callers never change:
// the subsystem's issue installs an implementation that forwards to the
// real classes (overriding the form's operations one by one as they land).
//
// Each seam's operations are listed once, in its ".def" table, one line per
// operation:
//   SEAM(Class, Operation, Result, (parameters), (arguments to report))
//   SEAM_QUIET(...)   the same for an operation polled every frame: the form
//                     reports it to the call sink only, flagged quiet
//   SEAM_CUSTOM(...)  the same, with a form written by hand
//   SEAM_FREE(Operation, Result, (parameters), (arguments))   a function of
//                     no class, named Operation
// and, in the window manager's table, the form manager's windows:
//   SEAM_SHOW(Name, Window)  GUIFormManager_Show<Name>
//   SEAM_CLOSE(Name, Window) GUIFormManager_Close<Name>
//   SEAM_GET(Name, Window, Type)  GUIFormManager_Get<Name>, a Type*
// The logging form keeps which windows it was asked to show: a Get answers
// a token for a window shown and not closed (to hand back to the seam's own
// operations, never to be used otherwise), null for any other.
//
// SeamDeclare.h expands a table into pure operations, SeamForm.h into the
// logging form's; both are included inside the class with SEAM_TABLE set to
// the table's path.
