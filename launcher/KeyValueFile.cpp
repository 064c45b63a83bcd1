/*
 * Parses lines from a file or from memory through one shared routine into a map of value lists,
 * which the lookups then read.
 */
#include "launcher/KeyValueFile.h"

#include "Core/Base/TextLineReader.h"
#include "Core/Util/StringHelpers.h"
#include "launcher/TextFileReader.h"

void CKeyValueFile::Clear() {
  entries_.clear();
  loaded_ = false;
  path_.clear();
}

void CKeyValueFile::AddLine(std::string line) {
  Trim(line, " ");
  if (line.empty() || line.front() == ';' || line.find('=') == std::string::npos)
    return;
  std::string key, value;
  // "a = b=c" splits into "a " and " b=c", and the two trims leave the key "a" with the value
  // "b=c".
  SplitAtFirst(line, '=', &key, &value);
  TrimRight(key, " ");
  TrimLeft(value, " ");
  entries_[key].push_back(std::move(value));
}

bool CKeyValueFile::Load(const std::string& path) {
  // Clearing first means a failed load leaves no values of the previous file behind.
  Clear();
  if (path.empty())
    return false;
  TextFileReader reader;
  if (!reader.Load(path))
    return false;
  loaded_ = true;
  path_ = path;
  std::string line;
  while (reader.ReadLine(line))
    AddLine(std::move(line));
  return true;
}

void CKeyValueFile::LoadText(std::string_view text, const std::string& path) {
  Clear();
  TextLineReader reader;
  reader.Attach(text.data(), static_cast<uint32_t>(text.size()));
  loaded_ = true;
  path_ = path;
  std::string line;
  while (reader.ReadLine(line))
    AddLine(std::move(line));
}

std::string CKeyValueFile::GetValue(const std::string& key) const {
  const std::vector<std::string>* values = GetValues(key);
  return values && !values->empty() ? values->front() : std::string();
}

// The pointer leads into the map itself, so the next Load or LoadText invalidates it; null means
// not loaded or no such key.
const std::vector<std::string>* CKeyValueFile::GetValues(const std::string& key) const {
  if (!loaded_)
    return nullptr;
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}
