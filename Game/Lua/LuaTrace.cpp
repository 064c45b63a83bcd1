/*
 * Formats report lines into one shared buffer and sends them to the debugger output; ReportBlock
 * keeps the lines of one report together by holding a second lock from its opening to its closing
 * separator.
 */
#include "Game/Lua/LuaTrace.h"

#include <cstdarg>
#include <string>

#include "Core/Log/DebugPrintf.h"

namespace Script {
namespace {

std::mutex& ReportLock() {
  static std::mutex lock;
  return lock;
}

std::mutex& LineLock() {
  static std::mutex lock;
  return lock;
}

constexpr size_t kTraceBuffer = 1024;

// 53 hyphens.
constexpr const char* kSeparator = "-----------------------------------------------------";

} // namespace

void LuaTrace(const char* format, ...) {
  if (!format)
    return;
  std::lock_guard<std::mutex> lock(LineLock());
  static char buffer[kTraceBuffer];
  va_list args;
  va_start(args, format);
  const BoundedFormatResult r = VFormatBounded(buffer, sizeof(buffer), format, args);
  va_end(args);
  // A line that does not fit is dropped, not cut: a cut report line would
  // read as a different message.
  if (r.truncated)
    return;
  if (r.length >= 2 && buffer[r.length - 1] == '\n') {
    OutputDebugText(buffer);
    return;
  }
  std::string line(buffer, static_cast<size_t>(r.length));
  line += "\r\n";
  OutputDebugText(line.c_str());
}

// lock_ is taken before this body and released after the destructor's, so both separators fall
// under it. The mutex is not recursive: a thread must not open a second block while it holds one.
ReportBlock::ReportBlock() : lock_(ReportLock()) { LuaTrace("\n%s", kSeparator); }

ReportBlock::~ReportBlock() { LuaTrace("%s\n", kSeparator); }

void DefaultErrorReport(int code, const char* where, const char* message) {
  ReportBlock block;
  if (where && *where)
    LuaTrace("%s", where);
  LuaTrace("[LuaErr] 错误码:(%d),错误信息,%s", code, message ? message : "(null)");
}

} // namespace Script
