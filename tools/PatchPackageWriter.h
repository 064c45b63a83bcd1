#pragma once
// Writer of patch packages: a diff list ("path, number, check, kind" lines)
// plus one record for each file line that brings content, numbered by the
// file line's position among the kind-1 file lines.
#include "tools/PackageWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GameTools {

class PatchPackageWriter {
public:
  // Kind 1 with check "0": create the folder.
  void AddFolder(const std::string& path, int64_t number = 0);
  // Kind 1 file with its new content; the check is the content's MD5 in hex.
  void AddFile(const std::string& path, std::span<const uint8_t> content, int64_t number = 0);
  void AddFile(const std::string& path, std::string_view content, int64_t number = 0) {
    AddFile(path, AsBytes(content), number);
  }
  // Kind 1 file line that the package brings no record for.
  void AddFileWithoutContent(const std::string& path, const std::string& check = "1", int64_t number = 0);
  // Kind 2: delete a file, or with folder true (check "0") a whole tree.
  void AddDelete(const std::string& path, bool folder, int64_t number = 0);
  // A line written as given (no line end). When fileLine, it takes the next
  // record number, and the record is written when content is given.
  void AddRawLine(const std::string& line, bool fileLine = false,
                  std::optional<std::vector<uint8_t>> content = std::nullopt);

  // The diff list text, lines ended by CR LF.
  std::string DiffText() const;
  // The complete package; blocks carry at most blockSize inflated bytes.
  std::vector<uint8_t> Build(uint32_t blockSize = PackageFormat::kMaxInflatedBlock) const;

private:
  struct Line {
    std::string text;
    bool countsAsFile = false;
    std::optional<std::vector<uint8_t>> content;
  };
  std::vector<Line> m_lines;
};

} // namespace GameTools
