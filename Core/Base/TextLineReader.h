#pragma once
// Reads text line by line from a whole file loaded into memory, or from a
// memory block the caller keeps alive. A line ends at CR, LF or CR LF;
// NUL bytes are part of a line.
#include <cstdint>
#include <string>

class TextLineReader {
public:
  explicit TextLineReader(std::string path = std::string());
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // Loads the whole file. True when it opened; an empty file gives a loaded
  // reader without lines. A read error (or a file of 4 GiB or more) leaves
  // the reader empty and gives false.
  bool Load(std::string path);
  // Reads from the caller's block, which must outlive the reader's use.
  bool Attach(const char* data, uint32_t size);
  // The next line without its terminator; false when none is left.
  bool ReadLine(std::string& line);

private:
  void Clear();

  bool loaded_ = false;
  bool borrowed_ = false;
  const char* buffer_ = nullptr;
  const char* end_ = nullptr;
  uint32_t size_ = 0;
  const char* cursor_ = nullptr;
};
