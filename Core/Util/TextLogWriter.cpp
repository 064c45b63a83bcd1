/*
 * Formats messages into a fixed stack buffer and appends them to files that are opened anew for
 * each append. WriteLogFile and AppendLogText hold the writer lock for the whole call and pass the
 * text to AppendToFile, which takes the file lock itself. Both ignore its result, so a failed
 * write goes unreported.
 */
#include "Core/Util/TextLogWriter.h"

#include "Core/Base/FileHandle.h"
#include "Core/Log/DebugPrintf.h"
#include "Core/Log/LocalTime.h"

#include <cstdarg>
#include <mutex>

namespace {

// Taken in this order: the writer lock around a whole call, the file lock
// around each append.
std::mutex g_writerLock;
// AppendToFile runs while its callers here hold g_writerLock, so it must not take that one:
// std::mutex is not recursive.
std::mutex g_fileLock;

constexpr size_t kMessageBuffer = 1024;

} // namespace

bool WriteLogFile(std::string* path, int id, bool append, bool debugOutput, const char* format, ...) {
  std::lock_guard<std::mutex> writer(g_writerLock);
  char message[kMessageBuffer];
  va_list args;
  va_start(args, format);
  const BoundedFormatResult r = VFormatBounded(message, sizeof(message), format, args);
  va_end(args);
  // Leaves before the truncation below, so an empty message keeps the old content even with append
  // false.
  if (r.length == 0 || !path)
    return true;

  const LocalTime t = GetLocalTime();
  char stamp[64];
  FormatBounded(stamp, sizeof(stamp), "[%02d:%02d:%02d]", t.hour, t.minute, t.second);
  // Room for every int ("[-2147483648]").
  char idText[16];
  FormatBounded(idText, sizeof(idText), "[%d]", id);

  std::string line;
  line.reserve(static_cast<size_t>(r.length) + 40);
  line += stamp;
  line += idText;
  line += ": ";
  line.append(message, static_cast<size_t>(r.length));
  // A message that is just a line feed still gets CR LF; "ok\n" is left as it is.
  if (!(r.length >= 2 && message[r.length - 1] == '\n'))
    line += "\r\n";

  if (!append)
    TruncateFile(*path);
  AppendToFile(path, line);
  if (debugOutput)
    OutputDebugText(line.c_str());
  return true;
}

bool AppendLogText(std::string* path, const char* format, ...) {
  std::lock_guard<std::mutex> writer(g_writerLock);
  char message[kMessageBuffer];
  va_list args;
  va_start(args, format);
  const BoundedFormatResult r = VFormatBounded(message, sizeof(message), format, args);
  va_end(args);
  if (r.length > 0 && path)
    AppendToFile(path, std::string(message, static_cast<size_t>(r.length)));
  return true;
}

bool AppendToFile(std::string* path, const std::string& text) {
  if (!path)
    return false;
  std::lock_guard<std::mutex> lock(g_fileLock);
  FileHandle file;
  if (!file.Open(*path, true, false, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL))
    return false;
  if (file.Seek(FILE_END, 0) < 0)
    return false;
  if (text.empty())
    return true;
  uint32_t written = 0;
  // The size is checked before it is narrowed to 32 bits, and a short write counts as failure.
  const bool ok = text.size() <= UINT32_MAX && file.Write(text.data(), static_cast<uint32_t>(text.size()), &written) &&
                  written == text.size();
  return ok;
}
