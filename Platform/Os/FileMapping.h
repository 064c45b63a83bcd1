#pragma once
// Read-only windows of a file, so that large files are read piece by piece
// and never whole.
//
// Two kinds of window: MapWindow maps the range (pages come in as they are
// touched: for random access into a large file), ReadWindow copies it into
// one buffer the object keeps (for a front-to-back walk). A fresh mapping
// costs a page fault per page on first touch, which on a virtual machine is
// several times the cost of copying the page; the read buffer is touched
// once and then reused for every window.
#include <cstdint>
#include <memory>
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
  // The same range copied into the object's read buffer, replacing the
  // previous window; null as above, or when the file ends before the range
  // does (it shrank) or a read fails. The buffer grows to the largest
  // window read and is kept until the object is destroyed.
  const uint8_t* ReadWindow(uint64_t offset, uint32_t length);
  void UnmapWindow();

private:
  int file_ = -1;
  uint64_t size_ = 0;
  void* base_ = nullptr; // page-aligned start of the current window
  size_t baseLength_ = 0;
  std::unique_ptr<uint8_t[]> readBuffer_;
  size_t readCapacity_ = 0;
};

} // namespace Os
