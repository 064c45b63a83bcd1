/*
 * Hands out a file front to back as a series of windows. Map opens the file and sets the start,
 * then each call of Next replaces the previous window and moves the offset on until it returns 0.
 * A view is therefore valid only until the next call of Next, Map or Unmap.
 */
#include "Core/Base/MappedFileReader.h"

MappedFileReader::MappedFileReader() : granularity_(Os::AllocationGranularity()) {}

bool MappedFileReader::Map(const std::string& path, uint64_t offset, uint32_t* adjust) {
  Unmap();
  if (granularity_ == 0)
    return false;
  // With a granularity of 65536, offset 70000 starts at 65536 and reports 4464 bytes to skip.
  uint32_t rest = static_cast<uint32_t>(offset % granularity_);
  if (!adjust && rest != 0)
    return false;
  if (adjust)
    *adjust = rest;
  offset -= rest;
  if (!mapping_.Open(path))
    return false;
  if (offset > mapping_.Size()) {
    mapping_.Close();
    return false;
  }
  fileSize_ = mapping_.Size();
  offset_ = offset;
  mapped_ = true;
  return true;
}

uint32_t MappedFileReader::Next(uint32_t windowSize, const uint8_t** view) {
  mapping_.UnmapWindow();
  view_ = nullptr;
  if (view)
    *view = nullptr;
  windowSize_ = windowSize;
  if (!mapped_ || offset_ >= fileSize_ || windowSize == 0)
    return 0;
  uint64_t left = fileSize_ - offset_;
  uint32_t length = left < windowSize ? static_cast<uint32_t>(left) : windowSize;
  view_ = mapping_.ReadWindow(offset_, length);
  if (!view_)
    return 0;
  // Advanced only after success, so a refused window can be asked for again.
  offset_ += length;
  if (view)
    *view = view_;
  return length;
}

void MappedFileReader::Unmap() {
  mapping_.Close();
  view_ = nullptr;
  fileSize_ = 0;
  offset_ = 0;
  mapped_ = false;
  windowSize_ = kDefaultWindow;
}
