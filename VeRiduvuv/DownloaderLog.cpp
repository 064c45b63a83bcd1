/*
 * Filters messages by level, stamps them with the local time and sends them to standard output,
 * the debugger or a file, as the output bits say. The settings live in one process-wide LogState:
 * the setters change it, Wants peeks at it without the lock, and Write checks again and emits
 * while holding the lock. CatchLine formats a caught failure and passes it through Write. The
 * mutex is not recursive, so a thread that already holds it must not enter Write.
 */
#include "VeRiduvuv/DownloaderLog.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/LocalTime.h"
#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/SystemPath.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct LogState {
  std::mutex lock;
  // Atomic because Wants and the level mask functions read or set these without taking the lock.
  std::atomic<uint32_t> levelMask{0};
  std::atomic<uint32_t> outputs{0};
  std::string filePath; // under lock
};

LogState& State() {
  static LogState* state = new LogState; // outlives every thread that may still log at exit
  return *state;
}

} // namespace

std::string DownloaderLog::TimeText() {
  const LocalTime t = GetLocalTime();
  char buf[64];
  FormatBounded(buf, sizeof(buf), "[%02d:%02d:%02d]", t.hour, t.minute, t.second);
  return buf;
}

bool DownloaderLog::Wants(uint32_t level) noexcept {
  LogState& s = State();
  return (level & s.levelMask.load(std::memory_order_relaxed)) != 0 && s.outputs.load(std::memory_order_relaxed) != 0;
}

void DownloaderLog::Write(const std::string& text, uint32_t level) {
  try {
    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    const std::string time = TimeText();
    const uint32_t outputs = s.outputs.load(std::memory_order_relaxed);
    // Tested again although callers may have asked Wants, since the settings can change in
    // between. A level 1 message stops here under mask 0x19A, which lacks that bit.
    if ((level & s.levelMask.load(std::memory_order_relaxed)) == 0 || outputs == 0)
      return;
    if (outputs & kToStdout) {
      std::string line = time + text + "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fflush(stdout);
    }
    if (outputs & kToDebugger)
      Os::DebugOutput(time + text);
    if (outputs & kToFile) {
      // Opened and closed for each message, so no handle is held in between; binary mode keeps the
      // CR LF as written.
      if (std::FILE* f = Os::OpenFile(s.filePath, "ab")) {
        const std::string line = time + text + "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
      }
    }
  } catch (...) {
    // The log never reports its own trouble.
  }
}

void DownloaderLog::SetFile(const char* path) {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Set under the same lock as the path, so that Write cannot pair the new output with the old
  // path.
  s.outputs.store(kToFile, std::memory_order_relaxed);
  s.filePath = path ? path : "";
}

void DownloaderLog::SetLevelMask(uint32_t mask) { State().levelMask.store(mask, std::memory_order_relaxed); }

uint32_t DownloaderLog::LevelMask() { return State().levelMask.load(std::memory_order_relaxed); }

void DownloaderLog::SetOutputs(uint32_t outputs) {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.outputs.store(outputs, std::memory_order_relaxed);
}

bool DownloaderLog::SwitchOnByMarker(const std::string& folder) {
  const std::string path = folder + "\\" + kMarkerName;
  if (!IsArchiveFile(path.c_str()))
    return false;
  SetLevelMask(kMarkerMask);
  SetFile(path.c_str());
  return true;
}

void DownloaderLog::CatchLine(const char* sourceFile, int line, const char* label) {
  // The source path from the downloader's folder on, as the system names its
  // files ("VeRiduvuv\HttpClient").
  std::string source = sourceFile ? sourceFile : "";
  const size_t folder = source.rfind("VeRiduvuv/");
  if (folder != std::string::npos)
    source.erase(0, folder);
  const size_t dot = source.rfind('.');
  // A dot counts as the extension only when no '/' follows it: "VeRiduvuv/HttpClient.cpp" loses
  // ".cpp", while a dot in a folder name is left alone.
  if (dot != std::string::npos && source.find('/', dot) == std::string::npos)
    source.erase(dot);
  for (char& c : source)
    if (c == '/')
      c = '\\';
  char buffer[520];
  std::memset(buffer, 0, sizeof(buffer));
  FormatBounded(buffer, sizeof(buffer) - 1, "TRY_NOTHROW, File:%s  Line:%d  Function:%s\r\n", source.c_str(), line,
                label ? label : "");
  Os::DebugOutput(buffer);
  Write(buffer, 8);
}
