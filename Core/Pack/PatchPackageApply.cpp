// Patch packages: the diff list and its application to a folder tree or to
// the memory files.
#include "Core/Pack/PatchPackage.h"

#include "Core/Base/DirectoryWalk.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Core/Base/TextLineReader.h"
#include "Core/Pack/PatchPackageErrors.h"
#include "Core/Util/StrToNum.h"

#include <vector>

using namespace PackageFormat;
using namespace PatchPackageErrors;

namespace {

enum Kind { kAddOrUpdate = 1, kDelete = 2 };

struct DiffLine {
  PatchEntry entry;
  int kind = 0;
  std::string target; // canonical path on disk (disk mode)
  bool IsFolder() const { return entry.checkText == "0"; }
};

// Takes the next field: the text up to the next comma, then skips the comma
// and the one character after it (normally a blank). A double-byte
// character there is skipped whole, so it never leaves half a character.
std::string TakeField(const std::string& line, size_t& pos) {
  if (pos >= line.size())
    return std::string();
  const size_t comma = line.find(',', pos);
  if (comma == std::string::npos) {
    std::string field = line.substr(pos);
    pos = line.size();
    return field;
  }
  std::string field = line.substr(pos, comma - pos);
  pos = comma + 1;
  if (pos < line.size()) {
    const bool doubleByte = static_cast<unsigned char>(line[pos]) >= 0x80 && pos + 1 < line.size();
    pos += doubleByte ? 2 : 1;
  }
  return field;
}

// As a folder, with exactly one trailing separator.
std::string AsFolder(std::string path) {
  path += '\\';
  CanonicalizePath(path, std::string());
  return LowerPathText(path);
}

// Both paths canonical. A folder line may name the target folder itself
// (creating it is harmless); every other line must lie strictly inside.
bool StaysInside(const std::string& target, const std::string& root, bool mayBeRoot) {
  if (mayBeRoot && AsFolder(target) == AsFolder(root))
    return true;
  return IsPathInsideFolder(target, root);
}

DiffLine ParseLine(const std::string& line) {
  DiffLine parsed;
  size_t pos = 0;
  parsed.entry.path = TakeField(line, pos);
  parsed.entry.numberText = TakeField(line, pos);
  parsed.entry.checkText = TakeField(line, pos);
  const std::string kindText = TakeField(line, pos);
  parsed.entry.number = StrToNum(parsed.entry.numberText);
  parsed.kind = StrToNum(kindText);
  return parsed;
}

} // namespace

bool PatchPackage::LoadPatchToMemory(const std::string& packagePath) {
  FreeMemoryFiles();
  const bool ok = Apply(packagePath, std::string(), true);
  if (!ok)
    FreeMemoryFiles();
  return ok;
}

bool PatchPackage::Apply(const std::string& packagePath, const std::string& targetFolder, bool memoryMode) {
  if (!Open(packagePath, nullptr, nullptr))
    return false;

  bool ok = false;
  const uint64_t diffOffset = LoadU64(m_header + kDiffListOffsetOffset);
  BlockHeader header;
  if (diffOffset != 0 && diffOffset <= INT64_MAX &&
      m_file.Seek(FILE_BEGIN, static_cast<int64_t>(diffOffset)) == static_cast<int64_t>(diffOffset)) {
    switch (ReadBlockHeader(m_file, header)) {
    case HeaderRead::End: break;
    case HeaderRead::Truncated: SetError(kErrTruncated); break;
    case HeaderRead::Read:
      if (header.marker != kBlockMarker || header.startFlag == 0 || header.recordNumber != 0 ||
          header.inflatedSize == 0 || header.compressedSize == 0) {
        SetError(kErrDiffRecord);
        break;
      }
      char* diff = nullptr;
      uint32_t diffSize = 0;
      if (ReadRecordToMemory(m_file, header, &diff, &diffSize)) {
        const std::string diffText(diff, diffSize);
        delete[] diff;
        if (m_file.Seek(FILE_BEGIN, kRecordsOffset) == static_cast<int64_t>(kRecordsOffset))
          ok = ApplyDiffList(m_file, diffText, targetFolder, memoryMode);
      }
      break;
    }
  }
  Close();
  ReleaseBuffers();
  return ok;
}

bool PatchPackage::ApplyDiffList(FileHandle& file, const std::string& diffText, const std::string& targetFolder,
                                 bool memoryMode) {
  if (diffText.empty()) {
    SetError(kErrNoDiff);
    return false;
  }
  TextLineReader reader;
  reader.Attach(diffText.data(), static_cast<uint32_t>(diffText.size()));
  std::vector<DiffLine> lines;
  for (std::string line; reader.ReadLine(line) && !line.empty();)
    lines.push_back(ParseLine(line));

  // Every path that will be touched is checked before the first change, so
  // a hostile list changes nothing at all.
  if (!memoryMode) {
    std::string root = targetFolder;
    if (!CanonicalizePath(root, std::string())) {
      SetError(kErrOutside);
      return false;
    }
    for (DiffLine& line : lines) {
      if (line.kind != kAddOrUpdate && line.kind != kDelete)
        continue;
      line.target = targetFolder + line.entry.path;
      const bool creatingFolder = line.kind == kAddOrUpdate && line.IsFolder();
      if (!CanonicalizePath(line.target, std::string()) || !StaysInside(line.target, root, creatingFolder)) {
        SetError(kErrOutside);
        return false;
      }
    }
  }

  int fileCount = 0;
  bool pending = false;
  BlockHeader header;
  for (DiffLine& line : lines) {
    if (line.kind == kAddOrUpdate && line.IsFolder()) {
      if (!memoryMode)
        CreateDirectories(line.target, false);
    } else if (line.kind == kAddOrUpdate) {
      ++fileCount;
      if (!pending) {
        const HeaderRead read = ReadBlockHeader(file, header);
        if (read == HeaderRead::Truncated) {
          SetError(kErrTruncated);
          return false;
        }
        if (read == HeaderRead::End || file.IsEnd())
          break;
        pending = true;
      }
      if (fileCount < header.recordNumber)
        continue; // this file brings no content
      if (fileCount > header.recordNumber)
        break; // past the file records
      if (header.marker != kBlockMarker) {
        SetError(kErrMarker);
        return false;
      }
      if (header.startFlag == 0) {
        SetError(kErrStartFlag);
        return false;
      }
      bool ok;
      if (memoryMode) {
        ok = ExtractRecord(&line.entry, file, header, std::string());
      } else {
        DeletePath(line.target, true);
        CreateDirectories(line.target, true);
        ok = ExtractRecord(&line.entry, file, header, line.target);
      }
      if (!ok)
        return false;
      // The header after the record is the next one pending, unless the
      // package ended with this record.
      pending = !m_reachedEnd;
    } else if (line.kind == kDelete) {
      if (!memoryMode)
        DeletePath(line.target, !line.IsFolder());
    }
  }
  return true;
}
