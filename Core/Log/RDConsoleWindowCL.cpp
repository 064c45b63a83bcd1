/*
 * Echoes text to the debug output sink while open_ is set. Open and Close also switch the sink
 * itself.
 */
#include "Core/Log/RDConsoleWindowCL.h"

#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/TextCodec.h"

#include <cstdarg>
#include <cstring>
#include <string_view>

RDConsoleWindowCL* RDConsoleWindowCL::Instance() {
  static RDConsoleWindowCL console;
  return &console;
}

void RDConsoleWindowCL::Open(int) {
  if (open_.load())
    return;
  // Remembered so that Close leaves the sink on if it was on before Open.
  sinkWasOn_ = Os::IsDebugOutputEnabled();
  Os::SetDebugOutputEnabled(true);
  open_.store(true);
}

void RDConsoleWindowCL::Close() {
  if (!open_.exchange(false))
    return;
  Os::SetDebugOutputEnabled(sinkWasOn_);
}

void RDConsoleWindowCL::Printf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // One byte is held back for the line feed: at most 1022 characters, '\n' at 1022, NUL at 1023.
  const BoundedFormatResult r = VFormatBounded(buffer, sizeof(buffer) - 1, format, args);
  va_end(args);
  buffer[r.length] = '\n';
  buffer[r.length + 1] = '\0';
  Write(buffer);
}

void RDConsoleWindowCL::Write(const char* text) {
  if (!text || !open_.load(std::memory_order_relaxed))
    return;
  const std::string_view gbk(text, std::strlen(text));
  // A terminal speaks UTF-8.
  if (Os::IsAscii(gbk))
    Os::DebugOutput(gbk);
  else
    Os::DebugOutput(Os::Utf8FromGbk(gbk));
}
