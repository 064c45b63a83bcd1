/*
 * Writes log lines to one current stream, which starts as the information log and is replaced by
 * the exception log at the first error line. LogF formats and passes its text to WriteLine, which
 * adds the time and echoes to the console; LogException formats by itself and goes straight to the
 * file. Both end in WriteTranslated, which expects mutex_ to be held and stream_ to be non-null. A
 * process log also keeps the crash handler informed of its folder, header text and exception
 * stream.
 */
#include "Core/Log/RDLogCL.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Log/LocalTime.h"
#include "Core/Log/RDConsoleWindowCL.h"
#include "Core/Log/TopLevelExceptionFilter.h"
#include "Platform/Os/CrashHandler.h"
#include "Platform/Os/SystemPath.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace {

// The formatting buffers of a line: the message, its line feed and the NUL.
constexpr size_t kLineBuffer = 1024;

// Set only once the log is fully constructed; the release store pairs with the acquire load in
// Instance.
std::atomic<RDLogCL*> g_instance{nullptr};

// "[hh:mm:ss:mmm] -- " without going through printf; returns its length.
size_t FormatPrefix(char* out, const LocalTime& t) {
  auto two = [](char* p, int v) {
    // Keeps the result at two digits for odd values: -5 gives "00", 123 gives "23".
    v = v < 0 ? 0 : v % 100;
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  int ms = t.millisecond < 0 ? 0 : t.millisecond % 1000;
  out[0] = '[';
  two(out + 1, t.hour);
  out[3] = ':';
  two(out + 4, t.minute);
  out[6] = ':';
  two(out + 7, t.second);
  out[9] = ':';
  out[10] = static_cast<char>('0' + ms / 100);
  out[11] = static_cast<char>('0' + ms / 10 % 10);
  out[12] = static_cast<char>('0' + ms % 10);
  // Copies five characters and the NUL. The length is therefore 13 + 5 = 18, and WriteLine can
  // also pass the prefix to the console as a C string.
  std::memcpy(out + 13, "] -- ", 6);
  return 18;
}

// Formats a message and appends its line feed within kLineBuffer bytes.
size_t FormatMessageLine(char* buffer, const char* format, va_list args) {
  // Passing 1023 limits the message to 1022 characters, so the line feed lands at 1022 at the
  // latest and the NUL at 1023.
  const BoundedFormatResult r = VFormatBounded(buffer, kLineBuffer - 1, format, args);
  buffer[r.length] = '\n';
  buffer[r.length + 1] = '\0';
  return static_cast<size_t>(r.length) + 1;
}

} // namespace

RDLogCL* RDLogCL::Instance() {
  if (RDLogCL* log = g_instance.load(std::memory_order_acquire))
    return log;
  return CreateInstance();
}

RDLogCL* RDLogCL::CreateInstance() {
  // The user folder: the program folder when it may be written, so that a
  // read-only install still logs.
  EnsureUserFolder();
  // Initialisation of a local static runs once, so threads racing here all get the same log.
  static RDLogCL log(GetUserPath(), Kind::Process);
  g_instance.store(&log, std::memory_order_release);
  return &log;
}

RDLogCL::RDLogCL(std::string folder) : RDLogCL(std::move(folder), Kind::Standalone) {}

RDLogCL::RDLogCL(std::string folder, Kind kind) : folder_(std::move(folder)), kind_(kind) {
  if (kind_ == Kind::Process) {
    InstallTopLevelExceptionFilter();
    Os::SetCrashRecordFolder(folder_);
    RefreshCrashTemplate();
  }
  Open();
  const LocalTime t = GetLocalTime();
  LogF("\n");
  LogF("/*******************LogStart********************/");
  LogF("StartTime : %d年%d月%d日, 星期%d", t.year, t.month, t.day, t.dayOfWeek);
  LogF("               %d:%d:%d", t.hour, t.minute, t.second);
  // GCC's format check warns about an empty format string; this form still yields a line with just
  // the time prefix.
  LogF("%s", "");
}

RDLogCL::~RDLogCL() { Close(); }

bool RDLogCL::Open() {
  const std::string path = folder_ + "\\OALog.txt";
  std::FILE* f = Os::OpenFile(path, "wt");
  if (f)
    std::setvbuf(f, nullptr, _IONBF, 0);
  std::lock_guard<std::mutex> lock(mutex_);
  // The old stream is closed even when the new file could not be opened; stream_ is then null and
  // lines are dropped until a later open succeeds.
  if (stream_) {
    if (kind_ == Kind::Process)
      Os::ReleaseCrashLogStream(stream_);
    std::fclose(stream_);
  }
  stream_ = f;
  closed_ = false;
  return f != nullptr;
}

bool RDLogCL::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stream_) {
    // Released before fclose, so that the crash handler is not left with a stream that is already
    // closed.
    if (kind_ == Kind::Process)
      Os::ReleaseCrashLogStream(stream_);
    std::fclose(stream_);
    stream_ = nullptr;
  }
  closed_ = true;
  return true;
}

void RDLogCL::SetEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }

void RDLogCL::LogF(const char* format, ...) {
  if (!enabled_.load(std::memory_order_relaxed))
    return;
  char buffer[kLineBuffer];
  va_list args;
  va_start(args, format);
  FormatMessageLine(buffer, format, args);
  va_end(args);
  WriteLine(buffer);
}

void RDLogCL::WriteLine(const char* text) {
  // Tested here as well as in LogF, because WriteLine can be called directly.
  if (!enabled_.load(std::memory_order_relaxed) || !text)
    return;
  char prefix[32];
  const size_t prefixLength = FormatPrefix(prefix, GetLocalTime());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Without a stream the line is not echoed to the console either.
    if (!stream_)
      return;
    WriteTranslated(std::string_view(prefix, prefixLength), text);
  }
  // The echo runs after mutex_ is released, so slow console output does not hold up other threads'
  // file writes.
  RDConsoleWindowCL* console = RDConsoleWindowCL::Instance();
  if (console->IsOpen()) {
    console->Write(prefix);
    console->Write(text);
  }
}

void RDLogCL::LogException(const char* format, ...) {
  // A closed log stays closed: no exception log is started after Close.
  if (closed_.load())
    return;
  // Callers racing the first error line wait for the exception log, so
  // their lines land there too.
  std::call_once(exceptionLogStarted_, [this] { OpenExceptionLog(); });
  char buffer[kLineBuffer];
  va_list args;
  va_start(args, format);
  const size_t length = FormatMessageLine(buffer, format, args);
  va_end(args);
  // Taken only after the call_once above: OpenExceptionLog locks mutex_ itself, and std::mutex
  // must not be locked twice by one thread.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!stream_)
    return;
  // Unbuffered like every line: the failure being logged may well end the
  // process.
  WriteTranslated(std::string_view(buffer, length));
}

void RDLogCL::OpenExceptionLog() {
  const LocalTime t = GetLocalTime();
  char name[96];
  // Numbers are not padded: 5 March 2026, 09:07:02 gives "_2026_3_5_9_7_2.txt".
  FormatBounded(name, sizeof(name), "\\异常日志_%d_%d_%d_%d_%d_%d.txt", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  const std::string path = folder_ + name;
  std::FILE* f = Os::OpenFile(path, "wt");
  std::lock_guard<std::mutex> lock(mutex_);
  exceptPath_ = path;
  if (stream_) {
    if (kind_ == Kind::Process)
      Os::ReleaseCrashLogStream(stream_);
    std::fclose(stream_);
  }
  // Also done when the open failed: information lines then stop too, since both kinds share this
  // stream.
  stream_ = f;
  if (!f)
    return;
  std::setvbuf(f, nullptr, _IONBF, 0);
  // Same heading as in RefreshCrashTemplate, which spells out "\r\n" because its text does not
  // pass through here. Change both together.
  WriteTranslated("Clent Version:" + version_ + "\n\n");
  if (kind_ == Kind::Process)
    Os::SetCrashLogStream(f);
}

void RDLogCL::WriteTranslated(std::string_view head, std::string_view text) {
  // Lines are gathered here and handed to the unbuffered stream in one
  // piece: one write to the system per line, nothing left in a buffer.
  char out[4096];
  size_t used = 0;
  auto put = [&](const char* p, size_t n) {
    while (n > 0) {
      // Reached only by long texts given to WriteLine. A formatted line has at most 1023
      // characters, so even if each were a line feed it needs 18 + 2 * 1023 = 2064 bytes.
      if (used == sizeof(out)) {
        std::fwrite(out, 1, used, stream_);
        used = 0;
      }
      const size_t take = std::min(n, sizeof(out) - used);
      std::memcpy(out + used, p, take);
      used += take;
      p += take;
      n -= take;
    }
  };
  put(head.data(), head.size());
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      put(text.data(), text.size());
      break;
    }
    put(text.data(), lf);
    // "a\nb" becomes "a\r\nb". A '\r' already in the text is kept, so callers pass '\n' alone.
    put("\r\n", 2);
    text.remove_prefix(lf + 1);
  }
  if (used > 0)
    std::fwrite(out, 1, used, stream_);
}

void RDLogCL::ShowConsole() { RDConsoleWindowCL::Instance()->Open(0); }

std::string RDLogCL::GetExceptLogPath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return exceptPath_;
}

void RDLogCL::SetVersion(std::string_view version) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    version_ = std::string(version);
  }
  // Must stay outside the locked block: RefreshCrashTemplate calls GetVersion, which locks mutex_
  // again.
  if (kind_ == Kind::Process)
    RefreshCrashTemplate();
}

std::string RDLogCL::GetVersion() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return version_;
}

void RDLogCL::RefreshCrashTemplate() {
  std::string header = "Clent Version:" + GetVersion() + "\r\n\r\n";
  Os::SetCrashLogTemplate(folder_ + "\\异常日志_", ".txt", header);
}
