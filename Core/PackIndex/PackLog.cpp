/*
 * Formats printf-style arguments locally, then logs the result.
 */
#include "Core/PackIndex/PackLog.h"

#include <cstdarg>
#include <cstdio>

#include "Core/Log/RDLogCL.h"

void PackLog(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Cuts text beyond 1,023 bytes.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Keeps formatted percent signs literal.
  RDLogCL::Instance()->LogF("%s", text);
}
