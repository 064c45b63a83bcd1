#pragma once
// Starting another program and leaving it to run on its own: the launcher
// starts games and the next step of its own update this way.
//
// The program is started directly from its file with posix_spawn: never
// through a shell, so no character of a path or an argument is interpreted.
// The child inherits this process's environment, current folder and standard
// streams; signal handlers and the signal mask start fresh. Nothing opened
// with close-on-exec (the instance lock, the messenger) goes with it.
//
// A started child is waited for by a small detached thread of its own, so an
// ended child never lingers as a zombie; its exit status is not kept.
// Safe to call from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace Desktop {

// Starts the program file at a program path (GB2312, backslashes) with the
// arguments after it; argv[0] is the program's system path. Arguments are
// the system's text (UTF-8) and passed as they are: a caller passing a path
// converts it with Os::ToSystemPath. The process id, or 0 when the program
// could not be started (missing, not executable, not a regular file).
int StartProgram(std::string_view programPath, const std::vector<std::string>& arguments);

} // namespace Desktop
