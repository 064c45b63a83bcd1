#pragma once
// The catch-all convention: a method body wrapped in RD_TRY ... RD_CATCH("Class::Method")
// turns any exception leaving it into one error line
//   File:<source path> Function:Class::Method Line:<line>
// in the exception log, then throws int 0 on, so a failure climbing the call
// chain leaves one line per method it passes, innermost first.
#include "Core/Log/RDLogCL.h"

#define RD_TRY try {
#define RD_LOG_CAUGHT(functionName) \
  RDLogCL::Instance()->LogException("File:%s Function:%s Line:%d", __FILE__, functionName, __LINE__)
#define RD_CATCH(functionName)   \
  }                              \
  catch (...) {                  \
    RD_LOG_CAUGHT(functionName); \
    throw 0;                     \
  }

// The same for a destructor, which must not throw: the line is written and
// the failure ends there.
#define RD_CATCH_IN_DESTRUCTOR(functionName) \
  }                                          \
  catch (...) {                              \
    RD_LOG_CAUGHT(functionName);             \
  }
