#pragma once
// Read-only mapping of a file, window by window, so that large files are
// read without copying them into memory.
#include <cstdint>
#include <string_view>

namespace Os {

// Offsets of mapped windows are multiples of this (the page size).
uint32_t AllocationGranularity() noexcept;

class FileMapping {
public:
  FileMapping() = default;
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  // Opens the file for mapping (an empty file too). False when it cannot be
  // opened or is not a regular file.
  bool Open(std::string_view programPath);
  // Unmaps the window and closes the file.
  void Close();
  bool IsOpen() const noexcept { return file_ >= 0; }
  uint64_t Size() const noexcept { return size_; }

  // Maps [offset, offset + length) read-only, replacing the previous window,
  // and returns its first byte; null when the range is empty or outside the
  // file or the system refuses. Any offset works: the layer aligns it.
  const uint8_t* MapWindow(uint64_t offset, uint32_t length);
  void UnmapWindow();

private:
  int file_ = -1;
  uint64_t size_ = 0;
  void* base_ = nullptr; // page-aligned start of the current window
  size_t baseLength_ = 0;
};

} // namespace Os
