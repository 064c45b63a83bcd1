#pragma once
// A whole text file read into memory at once and handed out line by line.
// Lines end at CR, LF or CR LF (the engine's TextLineReader rule: "a LF CR b"
// gives a, an empty line, b); a final line break adds no line. Bytes are
// kept as they are, nothing is converted.
//
// Opening a path that does not exist creates the file empty (the
// description the launcher reads may be missing; it then reads as empty).
// A file that cannot be opened or read, or one of 4 GiB or more, leaves the
// reader empty: Load answers false and ReadLine false at once.
#include "Core/Base/TextLineReader.h"

#include <memory>
#include <string>

class TextFileReader {
public:
  // Loads at once when the path is not empty.
  explicit TextFileReader(const std::string& path = std::string());

  // True when the file was opened (and, when it had bytes, read).
  bool Load(const std::string& path);
  bool IsLoaded() const noexcept { return loaded_; }
  // The next line without its terminator; false when none is left.
  bool ReadLine(std::string& line);

private:
  bool loaded_ = false;
  std::unique_ptr<char[]> text_;
  TextLineReader lines_;
};
