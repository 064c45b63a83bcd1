#pragma once
// A text file of "key=value" lines, the form of the launcher's update
// description.
//
// Each line (TextFileReader's line rule) is trimmed of blanks (0x20 only;
// tabs stay) at both ends; an empty line, a line starting with ';' and a
// line without '=' are passed over. Otherwise the line splits at its first
// '=': the key is the text before it without trailing blanks, the value the
// text after it without leading blanks; later '=' belong to the value, and
// the key may be empty. Keys compare byte by byte, so they are
// case-sensitive. A key given on several lines keeps every value in file
// order; GetValue answers the first.
//
// Loading a missing file creates it empty and succeeds: every lookup then
// answers an empty text. Bytes are kept as they are.
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CKeyValueFile {
public:
  CKeyValueFile() = default;

  // Forgets what was loaded, then reads the file. False (and empty) when
  // the path is empty or the file cannot be opened or read.
  bool Load(const std::string& path);
  // Reads the lines of a text in memory, as Load reads a file's.
  void LoadText(std::string_view text, const std::string& path = std::string());

  bool IsLoaded() const noexcept { return loaded_; }
  const std::string& GetPath() const noexcept { return path_; }

  // The first value of the key; empty when not loaded or the key is absent.
  std::string GetValue(const std::string& key) const;
  // Every value of the key, in file order.
  const std::vector<std::string>* GetValues(const std::string& key) const;

private:
  void Clear();
  void AddLine(std::string line);

  std::map<std::string, std::vector<std::string>> entries_;
  bool loaded_ = false;
  std::string path_;
};
