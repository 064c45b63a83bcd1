/*
 * Loads a whole file into one heap block and hands its lines out through the attached line reader;
 * ReadLine answers only while loaded_ is set, which is the last step of a successful Load.
 */
#include "launcher/TextFileReader.h"

#include "Core/Base/FileHandle.h"

TextFileReader::TextFileReader(const std::string& path) {
  if (!path.empty())
    Load(path);
}

bool TextFileReader::Load(const std::string& path) {
  loaded_ = false;
  // The line reader is moved to an empty text before the old block is freed.
  lines_.Attach("", 0);
  text_.reset();
  FileHandle file;
  if (!file.Open(path, true, false, GENERIC_READ, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL))
    return false;
  const int64_t size = file.GetSize();
  if (size < 0 || size >= 0xFFFFFFFFll)
    return false;
  if (size > 0) {
    text_.reset(new char[static_cast<size_t>(size) + 1]);
    if (!file.Read(text_.get(), static_cast<uint32_t>(size))) {
      text_.reset();
      return false;
    }
    // A file that shrank while being read: only the bytes read count.
    int64_t got = file.Tell();
    if (got <= 0 || got > size)
      got = size;
    lines_.Attach(text_.get(), static_cast<uint32_t>(got));
  }
  loaded_ = true;
  return true;
}

bool TextFileReader::ReadLine(std::string& line) { return loaded_ && lines_.ReadLine(line); }
