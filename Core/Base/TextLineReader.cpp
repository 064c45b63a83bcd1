/*
 * Walks a cursor through one block of bytes and copies out a line at a time. Load fills a block of
 * its own and Attach borrows the caller's; both drop the previous block first, so one reader can
 * serve several texts. ReadLine then advances the cursor until it meets the end.
 */
#include "Core/Base/TextLineReader.h"

#include "Core/Base/FileHandle.h"

#include <cstring>

TextLineReader::TextLineReader(std::string path) {
  if (!path.empty())
    Load(std::move(path));
}

TextLineReader::~TextLineReader() { Clear(); }

void TextLineReader::Clear() {
  // A block from Attach belongs to the caller and must not be deleted here.
  if (loaded_ && !borrowed_)
    delete[] buffer_;
  loaded_ = false;
  borrowed_ = false;
  buffer_ = end_ = cursor_ = nullptr;
  size_ = 0;
}

bool TextLineReader::Load(std::string path) {
  Clear();
  FileHandle file;
  loaded_ = file.Open(std::move(path), false, false, GENERIC_READ, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL);
  if (!loaded_)
    return false;
  int64_t size = file.GetSize();
  // The size must fit the 32-bit count that Read and size_ take.
  if (size < 0 || size >= 0xFFFFFFFFll) {
    Clear();
    return false;
  }
  if (size == 0)
    return true;
  auto* data = new char[static_cast<size_t>(size) + 1];
  data[size] = '\0';
  // The file is read to its end in one go; Read keeps going after short reads.
  if (!file.Read(data, static_cast<uint32_t>(size))) {
    delete[] data;
    Clear();
    return false;
  }
  // A file that shrank meanwhile: only the bytes read count.
  int64_t got = file.Tell();
  if (got <= 0 || got > size)
    got = size;
  buffer_ = cursor_ = data;
  size_ = static_cast<uint32_t>(got);
  end_ = data + got;
  return true;
}

bool TextLineReader::Attach(const char* data, uint32_t size) {
  Clear();
  if (!data)
    return false;
  buffer_ = cursor_ = data;
  end_ = data + size;
  size_ = size;
  borrowed_ = true;
  loaded_ = true;
  return true;
}

bool TextLineReader::ReadLine(std::string& line) {
  if (!loaded_ || !buffer_ || !cursor_ || cursor_ >= end_)
    return false;
  const char* p = cursor_;
  while (p < end_ && *p != '\r' && *p != '\n')
    ++p;
  line.assign(cursor_, static_cast<size_t>(p - cursor_));
  if (p < end_) {
    const char* next = p + 1;
    // CR LF counts as one end: "a\r\n\r\nb" gives "a", an empty line, then "b".
    if (*p == '\r' && next < end_ && *next == '\n')
      ++next;
    cursor_ = next;
  } else {
    cursor_ = end_;
  }
  return true;
}
