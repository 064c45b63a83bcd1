// Desktop entry files and the user-dirs file found on a user's desktop:
// reading any bytes stays inside the buffer, and Exec words written by the
// launcher always read back as they were.
#include "Platform/Desktop/DesktopEntry.h"
#include "Platform/Desktop/DesktopFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Desktop::DesktopEntry entry;
  Desktop::ParseDesktopEntry(text, entry);
  Desktop::SplitExecWords(text);
  Desktop::DesktopDirFromUserDirs(text, "/home/user");
  Desktop::HasDesktopEntryName(text);

  // The input cut at NUL bytes gives words; joined and split again they
  // must come back unchanged (NUL cannot stand in a word).
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos <= text.size() && words.size() < 64) {
    size_t end = text.find('\0', pos);
    if (end == std::string_view::npos)
      end = text.size();
    words.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  if (Desktop::SplitExecWords(Desktop::JoinExecWords(words)) != words)
    std::abort();
  return 0;
}
