#pragma once
// The seams: where a lower library must reach a higher one, it calls an
// interface that the higher one implements and the program installs at
// start-up. One per group of callees: the game state managers, the
// Lua-scripted windows, the window manager and heads-up display, login and
// role selection, the item and trade windows, the role and quest windows,
// the social windows, the embedded web view. The shell, the handlers, the
// stores and the lower windows call them; the windows and stores above them
// answer, so neither includes the other and the libraries keep their order.
// Each is an interface of the operations the client calls, named
// <class>_<operation> after the class and operation they reach. The built
// game installs a real form for every operation (the forwarders in
// Game/Forwarders, the windows' seams in Game/GUI/Seams, the web view's in
// Game/Web); the headless driver's `seams` line lists any operation still
// answered by the logging form (SeamStandIns.h), and the demo's suites
// check that none is. The logging form answers when nothing is installed:
// tests install it, or a form derived from it, to record the calls.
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
