#pragma once
// The last-chance handler for crashes (invalid memory access, bus error,
// arithmetic fault, illegal instruction, abort).
//
// On a crash the handler, running on an alternate signal stack:
//   1. appends one line about the crash to the exception log: the open one
//      registered with SetCrashLogStream, or else a new one named from the
//      template registered with SetCrashLogTemplate;
//   2. writes the crash record with the signal and a backtrace: by default
//      "<current directory>//Y_M_D_h_m_s.dmp" (local time, not zero-padded),
//      or into the folder SetCrashRecordFolder named, or beside the program
//      as SetCrashRecordBesideExecutable chose;
//   3. ends the process through the signal's default action (a core file is
//      the system's business), which parents see as a failure.
// Everything the handler needs is prepared beforehand; inside it only write(2)
// and friends are used.
#include <cstdio>
#include <string_view>

namespace Os {

struct CrashInfo {
  int signal = 0;                // SIGSEGV, ...
  int code = 0;                  // si_code
  const void* address = nullptr; // faulting address
};

// Installs the handler for the crash signals (idempotent) and gives the
// calling thread an alternate signal stack.
void InstallCrashHandler() noexcept;

// For a process whose host saves crashes itself (a fuzzing driver keeps the
// input that crashed, from handlers it installs before it runs the
// program's code): called before anything installs the handler, it makes
// InstallCrashHandler leave the crash signals to the host and only give
// threads their alternate stacks. There is no way back.
void LeaveCrashSignalsToHost() noexcept;

// Gives the calling thread its own alternate signal stack, so that a stack
// overflow on it still reaches the handler. Threads call it once at start;
// the stack is released when the thread ends.
void PrepareCrashStackForThisThread() noexcept;

// How a program names its crash records instead of the default.
enum class CrashStamp {
  LocalTime,   // "Y_M_D_h_m_s", local time, not zero-padded
  UnixSeconds, // seconds since 1970-01-01 UTC, in decimal
};
// Names the records after the running executable itself: its path + "." +
// stamp + ".dmp", beside it. Uses nothing but the system, so a program may
// call it before main, while other static objects are not made yet.
void SetCrashRecordBesideExecutable(CrashStamp stamp) noexcept;

// Writes the records into a folder (program form): "<folder>//" followed by
// the local-time stamp and ".dmp", as the default does in the current
// directory.
void SetCrashRecordFolder(std::string_view programFolder) noexcept;

// Writes the crash record where the program chose (by default into the
// current directory). Without info (no
// signal) the record holds the time and the backtrace only. Returns false
// when the file could not be created.
bool WriteCrashRecord(const CrashInfo* info) noexcept;

// The exception log that is open: crash lines are appended to it. Null
// forgets it.
void SetCrashLogStream(std::FILE* stream) noexcept;
// Forgets the stream only when it is the registered one.
void ReleaseCrashLogStream(std::FILE* stream) noexcept;

// How a crash names a new exception log when none is open: programPathPrefix
// + "Y_M_D_h_m_s" + suffix, beginning with header. The prefix is program form
// (GB2312, backslashes) and is converted here, not in the handler.
void SetCrashLogTemplate(std::string_view programPathPrefix, std::string_view suffix, std::string_view header) noexcept;

} // namespace Os
