// Whole-file reads for the suites and fuzz targets. The file is read in large
// blocks: a file of megabytes read a character at a time through stream
// iterators costs seconds under the sanitizers. A missing or unreadable file
// reads as empty (TryReadText tells the two apart).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace TestFiles {

template <typename Bytes>
bool ReadInto(const std::filesystem::path& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::error_code sizeUnknown;
  const auto size = std::filesystem::file_size(path, sizeUnknown);
  if (!sizeUnknown)
    out.reserve(out.size() + size);
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    out.insert(out.end(), block, block + in.gcount());
  return true;
}

inline std::optional<std::string> TryReadText(const std::filesystem::path& path) {
  std::string text;
  if (!ReadInto(path, text))
    return std::nullopt;
  return text;
}

inline std::string ReadText(const std::filesystem::path& path) { return TryReadText(path).value_or(std::string()); }

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  ReadInto(path, bytes);
  return bytes;
}

} // namespace TestFiles
