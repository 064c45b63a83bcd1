#pragma once
// The engine's file object: one open file with the path it was opened by.
// Access, sharing and attribute values are the Win32 numbers the engine's
// callers pass.
#include <cstdint>
#include <string>

constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
// Sharing: a share mode without FILE_SHARE_READ and FILE_SHARE_WRITE opens
// the file for this handle alone (across processes too; the open fails while
// the file is open elsewhere). Finer combinations are treated as sharing.
constexpr uint32_t FILE_SHARE_READ = 0x1u;
constexpr uint32_t FILE_SHARE_WRITE = 0x2u;
constexpr uint32_t FILE_SHARE_DELETE = 0x4u;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80u;
constexpr uint32_t FILE_FLAG_WRITE_THROUGH = 0x80000000u;
// Move methods of FileHandle::Seek.
constexpr uint32_t FILE_BEGIN = 0;
constexpr uint32_t FILE_CURRENT = 1;
constexpr uint32_t FILE_END = 2;

class FileHandle {
public:
  // Opens an existing file for reading and writing when a path is given.
  explicit FileHandle(std::string path = std::string());
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Closes what is open, then opens the file (creating it when openAlways),
  // emptying it when truncate. False leaves the object closed.
  bool Open(std::string path, bool openAlways, bool truncate, uint32_t access, uint32_t share,
            uint32_t flagsAndAttributes);
  void Close();
  bool IsOpen() const noexcept { return handle_ >= 0; }
  const std::string& GetName() const noexcept { return name_; }

  // True when at least one byte was read (the count itself is not told).
  bool Read(void* buffer, uint32_t count);
  // True when at least one byte was written; all are written unless the
  // disk refuses part-way.
  bool Write(const void* buffer, uint32_t count, uint32_t* written);
  bool Write(const void* buffer, uint32_t count);
  // New position, or -1 (closed, failure, negative target).
  int64_t Seek(uint32_t moveMethod, int64_t offset);
  int64_t Tell();
  int64_t GetSize();
  // Whether the open file still has its name on disk (false when closed or
  // removed since it was opened), with its size when asked (-1 when closed).
  bool IsLinked(int64_t* size = nullptr);
  // Sets the length. The position returns to where it was when that lies
  // before the new end; otherwise it stays at the new end.
  bool SetLength(int64_t length);
  bool Truncate();
  bool IsEnd();
  // Returns once the written data is on the disk; false when closed or the
  // disk refused.
  bool Sync();

private:
  std::string name_;
  int handle_ = -1;
};

// Empties an existing file; a missing file stays missing and gives false.
bool TruncateFile(std::string path);
