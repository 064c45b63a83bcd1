#pragma once
// The launcher's crash records: a crash of any thread leaves
// program folder + program file name + "." + seconds since 1970 + ".dmp"
// (for "/opt/portico/Portico": "/opt/portico/Portico.1700000000.dmp") with
// the signal and a backtrace, and the process ends through the signal, so
// whoever started it sees the crash, never a success.
//
// The program installs it before main (a static object of its own); it
// stays for the life of the process. Installing uses only the Os crash
// handler, which is safe before other static objects are made.

// Names the records and installs the handler (idempotent).
void InstallLauncherCrashHandler();
