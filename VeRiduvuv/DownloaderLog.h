#pragma once
// The downloader's own text log, kept apart from the client's main log. It
// is off when the program starts; the download manager switches it on when
// the marker file "MtDL_Log.txt" lies in the current folder, and from then on
// every message whose level shares a bit with the mask (0x19A: levels 2, 8,
// 16, 128 and 256) is appended to that same file as "[hh:mm:ss]" + text +
// CR LF. Levels are single bits chosen by the writer.
//
// Process-wide state behind one lock, so each message is one uninterrupted
// unit from any thread. A file that cannot be opened loses that message only;
// the log never throws and reports nothing to its callers.
#include <cstdint>
#include <string>

class DownloaderLog {
public:
  // Output bits.
  static constexpr uint32_t kToStdout = 1;
  static constexpr uint32_t kToDebugger = 2;
  static constexpr uint32_t kToFile = 4;
  // The mask the marker file switches on.
  static constexpr uint32_t kMarkerMask = 0x19A;
  static constexpr const char* kMarkerName = "MtDL_Log.txt";

  // "[hh:mm:ss]" of the local wall-clock time.
  static std::string TimeText();
  static void Write(const std::string& text, uint32_t level);
  // Cheap test whether a message of this level would go anywhere, so that
  // callers on hot paths build no text for nothing.
  static bool Wants(uint32_t level) noexcept;

  // Writes to the file only from now on (null is the empty path).
  static void SetFile(const char* path);
  static void SetLevelMask(uint32_t mask);
  static uint32_t LevelMask();
  // Replaces the output bits (0 switches every output off).
  static void SetOutputs(uint32_t outputs);

  // When `folder` + "\MtDL_Log.txt" exists, switches the log on into that
  // file with the marker mask. True when it did.
  static bool SwitchOnByMarker(const std::string& folder);

  // The catch-all line of the downloader's methods: "TRY_NOTHROW, File:%s
  // Line:%d  Function:%s\r\n" with the source file (from the downloader's
  // folder on, backslashes, no extension), the line and the label, sent to
  // the debugger output always and written at level 8.
  static void CatchLine(const char* sourceFile, int line, const char* label);
};

// Used inside a catch (...) block of a downloader method.
#define DL_CATCH_LINE(label) DownloaderLog::CatchLine(__FILE__, __LINE__, label)
