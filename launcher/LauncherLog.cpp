/*
 * Appends one line to a log whose path is worked out anew on each call.
 */
#include "launcher/LauncherLog.h"

#include "Core/Util/TextLogWriter.h"
#include "launcher/LauncherPaths.h"

#include <string>

void WriteLog(std::string_view text) {
  std::string path = GetLogFilePath();
  // A view need not end in a NUL, which "%s" relies on.
  const std::string line(text);
  WriteLogFile(&path, 0, true, false, "%s", line.c_str());
}
