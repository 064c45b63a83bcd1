/*
 * Collects diff-list lines in call order and turns them into a patch package when Build is called.
 * The result is the header, then the file records, then the diff list as the last record. Order
 * matters, because a file's record number is its place among the lines that count as files. Build
 * leaves the collected lines unchanged, so it can be called again.
 */
#include "tools/PatchPackageWriter.h"

#include "Core/Pack/MD5.h"

#include <stdexcept>

using namespace PackageFormat;

namespace GameTools {

namespace {

// The comma and single space match what ListLineFields skips. A comma inside the path would shift
// the fields after it.
std::string MakeLine(const std::string& path, int64_t number, const std::string& check, int kind) {
  return path + ", " + std::to_string(number) + ", " + check + ", " + std::to_string(kind);
}

} // namespace

void PatchPackageWriter::AddFolder(const std::string& path, int64_t number) {
  m_lines.push_back({MakeLine(path, number, "0", 1), false, std::nullopt});
}

void PatchPackageWriter::AddFile(const std::string& path, std::span<const uint8_t> content, int64_t number) {
  uint8_t digest[16];
  MD5::DigestBuffer(content.data(), static_cast<uint32_t>(content.size()), digest);
  // 32 hex digits and the terminator.
  char hex[33];
  MD5::ToHexString(hex, digest, false);
  m_lines.push_back({MakeLine(path, number, hex, 1), true, std::vector<uint8_t>(content.begin(), content.end())});
}

void PatchPackageWriter::AddFileWithoutContent(const std::string& path, const std::string& check, int64_t number) {
  // A kind-1 line with check "0" reads as a folder, yet it would be counted as a file here, and
  // the numbers of later files would no longer match.
  if (check == "0")
    throw std::invalid_argument("a file line needs a check other than \"0\"");
  m_lines.push_back({MakeLine(path, number, check, 1), true, std::nullopt});
}

void PatchPackageWriter::AddDelete(const std::string& path, bool folder, int64_t number) {
  m_lines.push_back({MakeLine(path, number, folder ? "0" : "1", 2), false, std::nullopt});
}

void PatchPackageWriter::AddRawLine(const std::string& line, bool fileLine,
                                    std::optional<std::vector<uint8_t>> content) {
  // Build passes over lines that don't count as files, so such content would be lost silently.
  if (content && !fileLine)
    throw std::invalid_argument("only file lines carry content");
  m_lines.push_back({line, fileLine, std::move(content)});
}

std::string PatchPackageWriter::DiffText() const {
  std::string text;
  for (const Line& line : m_lines)
    text += line.text + "\r\n";
  return text;
}

std::vector<uint8_t> PatchPackageWriter::Build(uint32_t blockSize) const {
  std::vector<uint8_t> records;
  uint32_t fileNumber = 0;
  for (const Line& line : m_lines) {
    if (!line.countsAsFile)
      continue;
    // Counted before the content test: of three file lines whose second has no content, the
    // records are numbered 1 and 3.
    ++fileNumber;
    if (!line.content)
      continue;
    if (fileNumber > UINT16_MAX)
      throw std::length_error("too many file lines for 16-bit record numbers");
    AppendBlocks(records, MakeRecordBlocks(*line.content, static_cast<uint16_t>(fileNumber), blockSize));
  }
  // The records are built first because their total size fixes where the diff list starts.
  std::vector<uint8_t> package = MakePackageHeader(kHeaderSize + records.size(), nullptr);
  package.insert(package.end(), records.begin(), records.end());
  const std::string diff = DiffText();
  // Number 0 is free for the diff list, as file numbers start at 1.
  AppendBlocks(package, MakeRecordBlocks(AsBytes(diff), 0, blockSize));
  SealPackage(package);
  return package;
}

} // namespace GameTools
