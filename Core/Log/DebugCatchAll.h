#pragma once
// The catch-all of the class-description code: a method body wrapped in
// RD_DEBUG_TRY ... RD_DEBUG_CATCH("Class::Method") turns any exception
// leaving it into one line on the debugger output (not the log file)
//   File:<source path>  Line:<line>  Function:Class::Method\r\n
// and throws the same exception on, so a failure climbing the call chain
// leaves one line per method it passes, innermost first. Unlike RD_CATCH
// (CatchAll.h) the caller still sees what went wrong.
#include <string>

#include "Core/Log/DebugPrintf.h"

// The line itself, without a length limit (source paths can be long).
inline void OutputDebugCatchLine(const char* file, int line, const char* functionName) {
  const std::string text =
      std::string("File:") + file + "  Line:" + std::to_string(line) + "  Function:" + functionName + "\r\n";
  OutputDebugText(text.c_str());
}

#define RD_DEBUG_TRY try {
#define RD_DEBUG_CATCH(functionName)                        \
  }                                                         \
  catch (...) {                                             \
    OutputDebugCatchLine(__FILE__, __LINE__, functionName); \
    throw;                                                  \
  }
