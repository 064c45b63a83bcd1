/*
 * Turns a fatal signal into a log line and a crash record, then lets the process die of that same
 * signal. Work that allocates or locks is done ahead in normal code: the setters build names on
 * the heap and publish them through atomics, and RefreshUtcOffset stores the time-zone offset.
 * OnCrash loads those atomics, formats into SafeText buffers on the stack and writes to raw
 * descriptors. WriteCrashRecord uses the same path and record functions without needing a signal.
 */
#include "Platform/Os/CrashHandler.h"
#include "Platform/Os/FdWrite.h"

#include "Platform/Os/SystemPath.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Os {
namespace {

// ---- text built without allocating ----------------------------------------

class SafeText {
public:
  void Add(const char* s) {
    while (s && *s && len_ + 1 < sizeof(buf_))
      buf_[len_++] = *s++;
    buf_[len_] = '\0';
  }
  void Add(const char* s, size_t n) {
    for (size_t i = 0; i < n && len_ + 1 < sizeof(buf_); ++i)
      buf_[len_++] = s[i];
    buf_[len_] = '\0';
  }
  void AddInt(long long v) {
    char tmp[24];
    int n = 0;
    const bool neg = v < 0;
    // Negating as unsigned also handles the smallest long long, whose positive value does not fit
    // the signed type.
    unsigned long long u = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // The loop runs at least once, so 0 gives "0". For -305 tmp holds "503-", which AddReversed
    // turns round.
    do {
      tmp[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (neg)
      tmp[n++] = '-';
    AddReversed(tmp, n);
  }
  void AddHex(uintptr_t v) {
    Add("0x");
    char tmp[2 * sizeof(uintptr_t)];
    int n = 0;
    do {
      tmp[n++] = "0123456789abcdef"[v & 0xF];
      v >>= 4;
    } while (v != 0);
    AddReversed(tmp, n);
  }
  const char* c_str() const { return buf_; }
  size_t size() const { return len_; }

private:
  // Digits are made last first.
  void AddReversed(const char* digits, int n) {
    while (n > 0 && len_ + 1 < sizeof(buf_))
      buf_[len_++] = digits[--n];
    buf_[len_] = '\0';
  }

  // Room for one full path and the text around it. What does not fit is cut off; the loops stop
  // one short of the end, so the closing zero byte has a place.
  char buf_[PATH_MAX + 512] = {};
  size_t len_ = 0;
};

void WriteAll(int fd, const SafeText& t) { WriteAllToFd(fd, t.c_str(), t.size()); }

// ---- local time without the C library's time-zone lock -------------------

std::atomic<long> g_utcOffsetSeconds{0};

// Must run in normal code: tzset and localtime_r may lock and read zone files, which a signal
// handler must not do. The handler adds the offset that was valid at the latest call.
void RefreshUtcOffset() {
  tzset();
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm))
    g_utcOffsetSeconds.store(tm.tm_gmtoff);
}

struct CivilTime {
  long long year;
  int month, day, hour, minute, second;
};

// Days since 1970-01-01 to a proleptic Gregorian date.
CivilTime CivilFromSeconds(long long secs) {
  long long days = secs / 86400;
  long long rem = secs % 86400;
  // Division rounds toward zero, so times before 1970 need this step: -1 becomes day -1 with 86399
  // seconds, that is 23:59:59 of the day before.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  // Counts days from 0000-03-01 instead. With years that begin in March the leap day comes last,
  // so it shifts no other month.
  days += 719468;
  // An era is 400 years or 146097 days, after which the calendar repeats; the subtraction makes
  // negative days round down. Example: 951782400 s is day 11016, shifted 730484, which gives era 4
  // and day 146096 of it, year 399 of the era, day 365 of that year, and so 2000-02-29.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  // Takes out the leap days passed so far, so that a plain division by 365 gives the year of the
  // era, 0 to 399.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March = 0 to February = 11; each run of five from March on has 153 days. Day
  // 365 gives (1825 + 2) / 153 = 11, and the day of the month is 365 - 337 + 1 = 29.
  const long long mp = (5 * doy + 2) / 153;
  CivilTime t{};
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February still belong to the March-based year before, hence the extra one.
  t.year = yoe + era * 400 + (t.month <= 2 ? 1 : 0);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem % 3600 / 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

struct CrashTime {
  long long unixSeconds;
  CivilTime local;
};

CrashTime NowLocal() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const long long secs = static_cast<long long>(ts.tv_sec);
  return CrashTime{secs, CivilFromSeconds(secs + g_utcOffsetSeconds.load())};
}

// Year, month, day, hour, minute, second, not zero-padded, with `dateSep`
// inside the date, `middle` before the hour and `timeSep` inside the time.
void AddTime(SafeText& t, const CivilTime& c, const char* dateSep, const char* middle, const char* timeSep) {
  t.AddInt(c.year);
  t.Add(dateSep);
  t.AddInt(c.month);
  t.Add(dateSep);
  t.AddInt(c.day);
  t.Add(middle);
  t.AddInt(c.hour);
  t.Add(timeSep);
  t.AddInt(c.minute);
  t.Add(timeSep);
  t.AddInt(c.second);
}

// "Y_M_D_h_m_s", as file names carry it.
void AddTimeName(SafeText& t, const CivilTime& c) { AddTime(t, c, "_", "_", "_"); }

const char* SignalName(int sig) {
  switch (sig) {
  case SIGSEGV: return "SIGSEGV";
  case SIGBUS: return "SIGBUS";
  case SIGFPE: return "SIGFPE";
  case SIGILL: return "SIGILL";
  case SIGABRT: return "SIGABRT";
  default: return "signal";
  }
}

// Only faults carry an address; for abort the field holds the sender.
bool HasFaultAddress(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

// ---- what the log registered ----------------------------------------------

struct LogTemplate {
  std::string prefix; // system path
  std::string suffix;
  std::string header;
};

std::atomic<int> g_logFd{-1};
std::atomic<const LogTemplate*> g_template{nullptr};
// Orders the setters among themselves, for record names as well as templates. The handler reads
// the atomics without it, since the crashed thread might be holding it.
std::mutex g_templateMutex;
// Earlier templates stay alive: the handler may be reading one.
std::vector<std::unique_ptr<LogTemplate>>& Templates() {
  static std::vector<std::unique_ptr<LogTemplate>> all;
  return all;
}

// ---- the record -------------------------------------------------------------

struct RecordName {
  std::string prefix; // system path
  CrashStamp stamp = CrashStamp::LocalTime;
};

std::atomic<const RecordName*> g_recordName{nullptr};
// Earlier names stay alive for the same reason as the templates.
std::vector<std::unique_ptr<RecordName>>& RecordNames() {
  // Made on first use, so a setter called before main finds it constructed.
  static std::vector<std::unique_ptr<RecordName>> all;
  return all;
}

int CreateTextFile(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); }

void BuildRecordPath(const CrashTime& t, SafeText& path) {
  if (const RecordName* name = g_recordName.load()) {
    // With the prefix "/opt/game." and UnixSeconds, second 1700000000 gives
    // "/opt/game.1700000000.dmp".
    path.Add(name->prefix.data(), name->prefix.size());
    if (name->stamp == CrashStamp::UnixSeconds)
      path.AddInt(t.unixSeconds);
    else
      AddTimeName(path, t.local);
    path.Add(".dmp");
    return;
  }
  const CivilTime& c = t.local;
  char cwd[PATH_MAX];
  // The working directory may have been deleted or be unreadable; a relative "." still gives open
  // a usable form.
  if (::getcwd(cwd, sizeof(cwd)) == nullptr) {
    cwd[0] = '.';
    cwd[1] = '\0';
  }
  path.Add(cwd);
  path.Add("//");
  AddTimeName(path, c);
  path.Add(".dmp");
}

bool WriteRecordAt(const CrashInfo* info, const CivilTime& c, const char* path) {
  const int fd = CreateTextFile(path);
  if (fd < 0)
    return false;
  SafeText t;
  t.Add("Crash record\n");
  t.Add("Time: ");
  AddTime(t, c, "-", " ", ":");
  t.Add("\nProcess: ");
  t.AddInt(::getpid());
  t.Add("\nThread: ");
  t.AddInt(::gettid());
  if (info) {
    t.Add("\nSignal: ");
    t.AddInt(info->signal);
    t.Add(" ");
    t.Add(SignalName(info->signal));
    t.Add("\nCode: ");
    t.AddInt(info->code);
    if (HasFaultAddress(info->signal)) {
      t.Add("\nAddress: ");
      t.AddHex(reinterpret_cast<uintptr_t>(info->address));
    }
  } else {
    t.Add("\nSignal: none");
  }
  t.Add("\nBacktrace:\n");
  // Written out before the stack is walked, so the time and signal are in the file even if
  // unwinding a damaged stack faults.
  WriteAll(fd, t);
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  // This variant writes straight to the descriptor, whereas backtrace_symbols would allocate its
  // result.
  if (n > 0)
    ::backtrace_symbols_fd(frames, n, fd);
  ::close(fd);
  return true;
}

void WriteLogLine(const CrashInfo& info, const CivilTime& c, const char* recordPath) {
  // A registered descriptor belongs to the log's owner and stays open; only a file created here
  // from the template gets the header and is closed again.
  int fd = g_logFd.load();
  bool own = false;
  if (fd < 0) {
    const LogTemplate* tpl = g_template.load();
    if (!tpl)
      return;
    SafeText path;
    path.Add(tpl->prefix.data(), tpl->prefix.size());
    AddTimeName(path, c);
    path.Add(tpl->suffix.data(), tpl->suffix.size());
    fd = CreateTextFile(path.c_str());
    if (fd < 0)
      return;
    own = true;
    WriteAllToFd(fd, tpl->header.data(), tpl->header.size());
  }
  SafeText line;
  line.Add("Crash: signal ");
  line.AddInt(info.signal);
  line.Add(" (");
  line.Add(SignalName(info.signal));
  line.Add(") code ");
  line.AddInt(info.code);
  if (HasFaultAddress(info.signal)) {
    line.Add(" address ");
    line.AddHex(reinterpret_cast<uintptr_t>(info.address));
  }
  line.Add(" record ");
  line.Add(recordPath);
  line.Add("\r\n");
  WriteAll(fd, line);
  if (own)
    ::close(fd);
}

// The signal is blocked while its own handler runs, so it has to be unblocked before raise can
// deliver it with the default action restored. The parent then sees a death by signal; _exit with
// 128 + sig covers the case that raise returns.
[[noreturn]] void EndWithSignal(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// Id of the thread that crashed first, 0 before any crash. It is not reset, because the process
// ends from there.
std::atomic<pid_t> g_crashingThread{0};

void OnCrash(int sig, siginfo_t* si, void*) {
  const pid_t self = ::gettid();
  pid_t expected = 0;
  // On failure the exchange puts the owner's id into expected, which tells a nested fault on this
  // thread from a crash on another one.
  if (!g_crashingThread.compare_exchange_strong(expected, self)) {
    if (expected == self)
      EndWithSignal(sig); // a fault inside the handler itself
    for (;;)
      ::pause(); // another thread is writing the record and ends the process
  }
  CrashInfo info;
  info.signal = sig;
  info.code = si ? si->si_code : 0;
  info.address = si ? si->si_addr : nullptr;
  const CrashTime now = NowLocal();
  SafeText record;
  BuildRecordPath(now, record);
  // The log line goes first because it is the simpler step: it survives if the backtrace in the
  // record fails.
  WriteLogLine(info, now.local, record.c_str());
  WriteRecordAt(&info, now.local, record.c_str());
  EndWithSignal(sig);
}

// Set before the handler is installed, when a host keeps the crash signals.
std::atomic<bool> g_leftToHost{false};

// The handler holds several SafeText buffers and a working-directory array here at once, each at
// least PATH_MAX bytes.
constexpr size_t kAltStackSize = 64 * 1024;

struct AltStack {
  std::unique_ptr<char[]> memory;
  // The system must stop using the stack before the memory member is freed, which happens after
  // this body.
  ~AltStack() {
    if (!memory)
      return;
    stack_t ss{};
    ss.ss_flags = SS_DISABLE;
    ::sigaltstack(&ss, nullptr);
  }
};

} // namespace

// The thread_local object makes repeated calls cheap and ties the stack to the thread's life. If
// allocation or registration fails, memory stays empty and a later call tries again.
void PrepareCrashStackForThisThread() noexcept {
  thread_local AltStack stack;
  if (stack.memory)
    return;
  stack.memory.reset(new (std::nothrow) char[kAltStackSize]);
  if (!stack.memory)
    return;
  stack_t ss{};
  ss.ss_sp = stack.memory.get();
  ss.ss_size = kAltStackSize;
  ss.ss_flags = 0;
  if (::sigaltstack(&ss, nullptr) != 0)
    stack.memory.reset();
}

void LeaveCrashSignalsToHost() noexcept { g_leftToHost.store(true); }

void InstallCrashHandler() noexcept {
  static std::once_flag once;
  std::call_once(once, [] {
    // Looked at once, inside call_once: a later LeaveCrashSignalsToHost does not remove handlers
    // already installed.
    if (g_leftToHost.load())
      return;
    RefreshUtcOffset();
    // The first backtrace loads the unwinder; do it now, not in the handler.
    void* frames[2];
    ::backtrace(frames, 2);
    struct sigaction sa {};
    sa.sa_sigaction = &OnCrash;
    // SA_ONSTACK makes the handler run on the alternate stack, without which a stack overflow
    // would leave it no room.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Blocks no other signals, so a different crash signal raised inside the handler enters
    // OnCrash again and is recognised there as nested.
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
      ::sigaction(sig, &sa, nullptr);
  });
  // Outside call_once, so each calling thread gets its stack, also when the host keeps the
  // signals.
  PrepareCrashStackForThisThread();
}

bool WriteCrashRecord(const CrashInfo* info) noexcept {
  RefreshUtcOffset();
  const CrashTime now = NowLocal();
  SafeText path;
  BuildRecordPath(now, path);
  return WriteRecordAt(info, now.local, path.c_str());
}

// The descriptor is taken now, so the handler need not touch the stream or its lock.
void SetCrashLogStream(std::FILE* stream) noexcept { g_logFd.store(stream ? ::fileno(stream) : -1); }

void ReleaseCrashLogStream(std::FILE* stream) noexcept {
  if (!stream)
    return;
  // Needs a stream that is still open, so release it before fclose. The exchange leaves a log
  // registered since then in place.
  int fd = ::fileno(stream);
  g_logFd.compare_exchange_strong(fd, -1);
}

void SetCrashRecordBesideExecutable(CrashStamp stamp) noexcept {
  char buf[PATH_MAX];
  // readlink adds no closing zero byte; n alone gives the length.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0)
    return;
  try {
    auto name = std::make_unique<RecordName>();
    name->prefix.assign(buf, static_cast<size_t>(n));
    name->prefix += '.';
    name->stamp = stamp;
    RefreshUtcOffset();
    std::lock_guard<std::mutex> lock(g_templateMutex);
    g_recordName.store(name.get());
    RecordNames().push_back(std::move(name));
  } catch (...) {}
}

void SetCrashRecordFolder(std::string_view programFolder) noexcept {
  try {
    auto name = std::make_unique<RecordName>();
    name->prefix = ToSystemPath(programFolder);
    name->prefix += "//";
    name->stamp = CrashStamp::LocalTime;
    RefreshUtcOffset();
    std::lock_guard<std::mutex> lock(g_templateMutex);
    g_recordName.store(name.get());
    RecordNames().push_back(std::move(name));
  } catch (...) {
    // Out of memory: records keep going where they went.
  }
}

void SetCrashLogTemplate(std::string_view programPathPrefix, std::string_view suffix,
                         std::string_view header) noexcept {
  try {
    auto tpl = std::make_unique<LogTemplate>();
    tpl->prefix = ToSystemPath(programPathPrefix);
    tpl->suffix = ToSystemPath(suffix);
    // Kept byte for byte, unlike the prefix and suffix, which become system paths.
    tpl->header = std::string(header);
    RefreshUtcOffset();
    std::lock_guard<std::mutex> lock(g_templateMutex);
    g_template.store(tpl.get());
    Templates().push_back(std::move(tpl));
  } catch (...) {
    // Out of memory: the crash keeps the previous template.
  }
}

} // namespace Os
