// Paths and text lines from outside: canonicalising, the inside-folder
// check, splitting, wildcard matching and line reading must stay inside
// their buffers, and a path accepted as inside a folder must really be.
#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Core/Base/TextLineReader.h"
#include "Platform/Os/SystemPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('|');
  std::string first = input.substr(0, cut);
  std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1);

  std::string path = first;
  CanonicalizePath(path, second);
  SplitPath(first);
  GetFileBaseName(first, true);
  MatchWildcard(first, second);
  IsPathInsideFolder(first, second);

  const std::string folder = "\\game\\data";
  std::string out;
  if (ResolveInsideFolder(folder, first, out)) {
    // Accepted: below the folder, with no ".." left.
    if (out.compare(0, folder.size() + 1, folder + "\\") != 0 || out.size() <= folder.size() + 1)
      std::abort();
    size_t start = 0;
    for (size_t i = 0; i <= out.size();) {
      if (i == out.size() || out[i] == '\\') {
        std::string component = out.substr(start, i - start);
        if (component == ".." || component == ".")
          std::abort();
        start = ++i;
      } else {
        i += Os::GbkCharLength(out, i);
      }
    }
  }

  TextLineReader reader;
  reader.Attach(input.data(), static_cast<uint32_t>(input.size()));
  std::string line;
  size_t total = 0;
  while (reader.ReadLine(line)) {
    total += line.size() + 1;
    if (total > input.size() + 1)
      std::abort();
  }
  return 0;
}
