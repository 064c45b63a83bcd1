#pragma once
// Reader of package files: single-file packages (one deflated file, checked
// against the MD5 in the header) and patch packages (many files plus a diff
// list that adds, updates and deletes files and folders under a target
// folder). Unpacks to disk or into memory files.
//
// Every failure returns false; where it has a message, the message becomes
// the process-wide last-error text (PatchPackage::GetError).
#include "Core/Base/FileHandle.h"
#include "Core/Base/MappedFileReader.h"
#include "Core/Pack/PackageFormat.h"

#include <cstdint>
#include <list>
#include <string>

// One unpacked file. For a patch package the first four fields come from the
// file's diff-list line; for a single-file package the path is the package's
// path and the others are empty.
struct PatchEntry {
  std::string path;
  int64_t number = 0;
  std::string numberText;
  std::string checkText;
  // new[]-allocated content followed by one NUL byte, so that text content
  // reads as a C string; freed by PatchPackage::FreeMemoryFiles.
  char* data = nullptr;
  uint32_t size = 0; // bytes of content, without the NUL
};

class PatchPackage {
public:
  using BlockHeader = PackageFormat::BlockHeader;

  PatchPackage();
  // Closes the package and frees owned work buffers; the memory files'
  // data stays until FreeMemoryFiles.
  ~PatchPackage();
  PatchPackage(const PatchPackage&) = delete;
  PatchPackage& operator=(const PatchPackage&) = delete;

  // Opens a package read-only, checks its magic and its own MD5 and takes
  // the work buffers (4 MiB inflate, 8 MiB compressed); null buffers are
  // allocated here. On success the file is positioned at the first record.
  bool Open(const std::string& path, void* inflateBuffer = nullptr, void* compressedBuffer = nullptr);
  // MD5 of the package from offset 60 on against header bytes 44..59.
  bool CheckSelfMD5();
  // MD5 of a file against header bytes 20..35.
  bool VerifyFileMD5(const std::string& path);

  // Unpack one record whose first block header has been read into `header`.
  // On return `header` holds the block header that followed the record (the
  // next record's first one) unless the package ended.
  bool ReadRecordToFile(FileHandle& file, BlockHeader& header, const std::string& outPath);
  bool ReadRecordToMemory(FileHandle& file, BlockHeader& header, char** outData, uint32_t* outSize);
  // To outPath when it is not empty; otherwise into memory under `entry` (a
  // new entry named after the package when null), a copy of which joins the
  // memory files.
  bool ExtractRecord(PatchEntry* entry, FileHandle& file, BlockHeader& header, const std::string& outPath);

  // Unpacks a single-file package to the file outPath, a patch package into
  // the folder outPath; with an empty outPath either kind is unpacked into
  // the memory files. Either both buffers are given or neither.
  bool UnpackPackage(const std::string& packagePath, const std::string& outPath, void* inflateBuffer = nullptr,
                     void* compressedBuffer = nullptr);

  // Patch packages. LoadPatchToMemory unpacks every file record into the
  // memory files, each with its diff-list line; Apply changes the tree under
  // targetFolder (or, in memory mode, only fills the memory files).
  bool LoadPatchToMemory(const std::string& packagePath);
  bool Apply(const std::string& packagePath, const std::string& targetFolder, bool memoryMode);
  // `file` is positioned at the first record.
  bool ApplyDiffList(FileHandle& file, const std::string& diffText, const std::string& targetFolder, bool memoryMode);

  const std::list<PatchEntry>& MemoryFiles() const { return m_memoryFiles; }
  // Frees the data of every memory file and empties the list.
  void FreeMemoryFiles();

  static void SetError(const std::string& message);
  static std::string GetError();

private:
  enum class HeaderRead { Read, End, Truncated };
  HeaderRead ReadBlockHeader(FileHandle& file, BlockHeader& header);
  // The block's sizes fit the work buffers and its compressed bytes can
  // inflate to its stated size at all.
  bool CheckBlockSizes(const BlockHeader& header);
  // Reads one block's compressed bytes and inflates them into dest (room
  // bytes); true when exactly the stated size came out.
  bool InflateBlock(FileHandle& file, const BlockHeader& header, uint8_t* dest, uint32_t room);
  // After a block: reads the next header; true with `done` set when the
  // record is complete.
  bool NextBlock(FileHandle& file, BlockHeader& header, bool& done);
  void Close();
  void ReleaseBuffers();

  MappedFileReader m_mapped;
  uint8_t m_header[PackageFormat::kHeaderSize] = {};
  std::list<PatchEntry> m_memoryFiles;
  FileHandle m_file;
  uint8_t* m_inflateBuffer = nullptr;
  uint8_t* m_compressedBuffer = nullptr;
  bool m_ownsInflateBuffer = false;
  bool m_ownsCompressedBuffer = false;
  // Set when a record ended at the end of the package (no header follows).
  bool m_reachedEnd = false;
};

// True when the file starts with a full package header carrying the magic.
bool IsPackageFile(const std::string& path);
