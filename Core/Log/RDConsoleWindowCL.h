#pragma once
// The debug console of the log. The game has no console window of its own
// here: an open console echoes its text to the process's standard error
// (through the debugger output sink, which opening it switches on).
#include "Core/Log/BoundedFormat.h"

#include <atomic>

class RDConsoleWindowCL {
public:
  static RDConsoleWindowCL* Instance();

  RDConsoleWindowCL() = default;
  RDConsoleWindowCL(const RDConsoleWindowCL&) = delete;
  RDConsoleWindowCL& operator=(const RDConsoleWindowCL&) = delete;

  // Opens the console (the argument is ignored); nothing when open already.
  virtual void Open(int unused);
  // Closes it; the echo ends.
  virtual void Close();
  // The message and one line feed.
  virtual void Printf(const char* format, ...) GAME_PRINTF_FORMAT(2, 3);
  // The text as given, when the console is open.
  virtual void Write(const char* text);

  bool IsOpen() const { return open_.load(std::memory_order_relaxed); }

private:
  std::atomic<bool> open_{false};
  bool sinkWasOn_ = false;
};
