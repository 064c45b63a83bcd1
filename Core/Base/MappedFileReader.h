#pragma once
// Reads a file through read-only windows, front to back, so that large
// files are hashed or copied without loading them whole. Each window is
// copied into one buffer the reader keeps (at most the largest window asked
// for): walking a file once, that is cheaper than mapping every window
// afresh (see Os::FileMapping).
#include "Platform/Os/FileMapping.h"

#include <cstdint>
#include <string>

class MappedFileReader {
public:
  static constexpr uint32_t kDefaultWindow = 0x400000; // 4 MiB

  MappedFileReader();
  ~MappedFileReader() = default;
  MappedFileReader(const MappedFileReader&) = delete;
  MappedFileReader& operator=(const MappedFileReader&) = delete;

  // Prepares reading from `offset`. Without `adjust` the offset must be a
  // multiple of the allocation granularity. With it, the offset is rounded
  // down to one and the difference stored through `adjust`: the caller skips
  // that many bytes of the first window. False when the file cannot be
  // opened or the offset lies beyond its end. An empty file maps (and gives
  // no window).
  bool Map(const std::string& path, uint64_t offset, uint32_t* adjust);
  // Maps the next window of at most `windowSize` bytes, stores its first
  // byte through `view` and returns its length; 0 at the end of the file,
  // when not mapped, or when the system refuses (view then null).
  uint32_t Next(uint32_t windowSize, const uint8_t** view);
  void Unmap();

  bool IsMapped() const noexcept { return mapped_; }
  uint64_t GetFileSize() const noexcept { return fileSize_; }
  uint32_t GetGranularity() const noexcept { return granularity_; }

private:
  Os::FileMapping mapping_;
  uint64_t fileSize_ = 0;
  uint64_t offset_ = 0;
  const uint8_t* view_ = nullptr;
  uint32_t windowSize_ = kDefaultWindow;
  bool mapped_ = false;
  uint32_t granularity_ = 0;
};
