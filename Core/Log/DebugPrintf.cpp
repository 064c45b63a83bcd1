/*
 * Formats short messages on the stack and hands them to the debug output sink, turning non-ASCII
 * GBK text into UTF-8 first.
 */
#include "Core/Log/DebugPrintf.h"

#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/TextCodec.h"

#include <cstdarg>
#include <cstring>
#include <string_view>

bool DebugPrintf(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const BoundedFormatResult r = VFormatBounded(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (r.truncated)
    return false;
  OutputDebugText(buffer);
  return true;
}

void OutputDebugText(const char* text) {
  // Tested first, so a switched-off sink costs neither strlen nor a conversion.
  if (!text || !Os::IsDebugOutputEnabled())
    return;
  const std::string_view gbk(text, std::strlen(text));
  if (Os::IsAscii(gbk))
    Os::DebugOutput(gbk);
  else
    Os::DebugOutput(Os::Utf8FromGbk(gbk));
}
