#include "Core/Base/SafeSave.h"

#include <cstdio>

#include "Platform/Os/FileReplace.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

bool SaveFileReplacing(const std::string& path, const std::function<bool(const std::string& temporary)>& write) {
  const std::string temporary = Os::TemporarySiblingPath(path);
  bool written = false;
  try {
    written = write(temporary);
  } catch (...) {
    Os::RemoveFile(temporary);
    throw;
  }
  if (!written) {
    Os::RemoveFile(temporary);
    return false;
  }
  return Os::CommitReplacement(temporary, path, true);
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  return SaveFileReplacing(path, [bytes](const std::string& temporary) {
    std::FILE* file = Os::OpenFile(temporary, "wb");
    if (!file)
      return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return (std::fclose(file) == 0) && written;
  });
}
