#pragma once
// The Lua host's reports. Lua errors never leave the host as exceptions and
// never reach a file or the user: they are written as "[LuaErr]" blocks to
// the debugger output (Os::DebugOutput), and the failed run or call returns
// false.
//
// A report block is opened by a line break and 53 hyphens and closed by 53
// hyphens and a line break. Two process-wide locks keep the output whole:
// the report lock, held for a whole block (ReportBlock), and the line lock
// inside LuaTrace around its shared 1024-byte buffer; always in that order.
// Any thread may write; the host itself reports from the game thread.
#include <mutex>

#include "Core/Log/BoundedFormat.h"

namespace Script {

// One printf-style line to the debugger output, "\r\n" added unless the
// text (two characters or more) already ends with a line feed. A null
// format, a formatting error or a text longer than 1023 characters writes
// nothing at all (never a cut line).
void LuaTrace(const char* format, ...) GAME_PRINTF_FORMAT(1, 2);

// Holds the report lock and frames one block: the opening separator when
// made, the closing one when destroyed.
class ReportBlock {
public:
  ReportBlock();
  ~ReportBlock();
  ReportBlock(const ReportBlock&) = delete;
  ReportBlock& operator=(const ReportBlock&) = delete;

private:
  std::lock_guard<std::mutex> lock_;
};

// The default error callback: one block with `where` as a plain line of its
// own (when not empty) and "[LuaErr] 错误码:(<code>),错误信息,<message>", an
// absent message printing as "(null)".
void DefaultErrorReport(int code, const char* where, const char* message);

} // namespace Script
