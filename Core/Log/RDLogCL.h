#pragma once
// The process-wide log.
//
// Information lines go to "OALog.txt" in the user folder (GetUserPath: the
// program folder when it may be written), each with a
// "[hh:mm:ss:mmm] -- " time prefix, and are mirrored to the debug console
// once it is shown. The first error line of the run (LogException) opens the
// exception log "异常日志_Y_M_D_h_m_s.txt" beside it, which begins with the
// client version; every later line of the run goes there. The crash record
// of the process goes to the same folder.
//
// Files are written with CR LF line ends, as the game's text files always
// had. Every line reaches the file at once, so a crash loses nothing.
#include "Core/Log/BoundedFormat.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

class RDLogCL {
public:
  // The log, made on first use.
  static RDLogCL* Instance();

  // A log of its own in the given folder (program form). It neither installs
  // the crash handler nor tells it about its files; only the process log does.
  explicit RDLogCL(std::string folder);
  RDLogCL(const RDLogCL&) = delete;
  RDLogCL& operator=(const RDLogCL&) = delete;
  ~RDLogCL();

  // (Re)opens "OALog.txt" emptied; false when it cannot be created.
  virtual bool Open();
  // Closes the current file; later lines are dropped. Always true.
  virtual bool Close();
  // Switches information lines on or off (error lines are always written).
  virtual void SetEnabled(bool on);
  // Information line: the message and one line feed, with the time prefix.
  virtual void LogF(const char* format, ...) GAME_PRINTF_FORMAT(2, 3);
  // Error line of the catch-all convention: no prefix, no console echo.
  virtual void LogException(const char* format, ...) GAME_PRINTF_FORMAT(2, 3);
  // Writes the time prefix and the text as given (no line feed added).
  virtual void WriteLine(const char* text);
  // Shows the debug console; from then on information lines are echoed there.
  virtual void ShowConsole();

  // The exception log's path, empty while no error line was written.
  std::string GetExceptLogPath() const;

  // The client version written at the head of the exception log.
  void SetVersion(std::string_view version);
  std::string GetVersion() const;

private:
  enum class Kind { Process, Standalone };
  RDLogCL(std::string folder, Kind kind);
  static RDLogCL* CreateInstance();

  void OpenExceptionLog();
  // Writes head and then text with "\n" turned into "\r\n", in one piece
  // when it fits; caller holds mutex_.
  void WriteTranslated(std::string_view head, std::string_view text);
  void WriteTranslated(std::string_view text) { WriteTranslated({}, text); }
  void RefreshCrashTemplate();

  const std::string folder_;
  const Kind kind_;
  mutable std::mutex mutex_; // guards stream_, version_, exceptPath_
  std::FILE* stream_ = nullptr;
  std::atomic<bool> enabled_{true};
  std::string version_;
  std::string exceptPath_;
  std::once_flag exceptionLogStarted_; // the first error line of the run
  std::atomic<bool> closed_{false};    // Close called and no Open since
};
