/*
 * Passes the writer a temporary path and commits the result only after it reports success.
 */
#include "Core/Base/SafeSave.h"

#include "Platform/Os/FileReplace.h"
#include "Platform/Os/FileSystem.h"

bool SaveFileReplacing(const std::string& path, const std::function<bool(const std::string& temporary)>& write) {
  const std::string temporary = Os::TemporarySiblingPath(path);
  bool written = false;
  try {
    written = write(temporary);
  } catch (...) {
    // A throwing writer may have left a partial temporary, so it is removed before the exception
    // travels on.
    Os::RemoveFile(temporary);
    throw;
  }
  if (!written) {
    Os::RemoveFile(temporary);
    return false;
  }
  return Os::CommitReplacement(temporary, path, true);
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) { return Os::ReplaceFileContent(path, bytes); }
