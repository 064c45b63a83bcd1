/*
 * Edits, compares and splits byte strings without keeping any state. The editing helpers change
 * the caller's string and return it, so calls can be chained; the comparisons and TrimBlanks work
 * on views and copy nothing. Both SplitAt wrappers only choose the position and leave the cutting
 * to one shared helper. SplitString and SplitByChar differ in whether old parts are kept and
 * whether a closing separator yields an empty part.
 */
#include "Core/Util/StringHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

std::string& RemoveChar(std::string& text, char c) {
  text.erase(std::remove(text.begin(), text.end(), c), text.end());
  return text;
}

std::string& ToLowerInPlace(std::string& text) {
  // The cast to unsigned char matters: where char is signed, bytes from 0x80 up would be negative,
  // and std::tolower is undefined for such values.
  for (char& ch : text)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many bytes from b as a
  // has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned so that bytes from 0x80 up sort behind ASCII whether or not char is
    // signed.
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  });
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::string& TrimLeft(std::string& text, std::string set) {
  // When every byte is in the set the search gives npos; std::min turns that into the full length
  // and the text ends up empty.
  text.erase(0, std::min(text.find_first_not_of(set), text.size()));
  return text;
}

std::string& TrimRight(std::string& text, std::string set) {
  const size_t last = text.find_last_not_of(set);
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

std::string& Trim(std::string& text, std::string set) {
  TrimLeft(text, set);
  return TrimRight(text, set);
}

std::string& ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty())
    return text;
  if (to.find(from) != std::string::npos)
    return ReplaceAllForward(text, from, to);
  // Starting again from the beginning after each replacement only finds hits
  // that overlap the inserted text: nothing before it changed.
  size_t pos = text.find(from);
  while (pos != std::string::npos) {
    text.replace(pos, from.size(), to);
    // A new hit can begin at most from.size() - 1 bytes before the inserted text, so the search
    // steps back that far. Removing "ab" from "aabb" hits at 1, leaves "ab", resumes at 0 and ends
    // with an empty text.
    pos = text.find(from, pos >= from.size() - 1 ? pos - (from.size() - 1) : 0);
  }
  return text;
}

std::string& ReplaceAllForward(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty())
    return text;
  size_t pos = text.find(from);
  while (pos != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Inserted text is not searched again, so replacing "a" by "aa" in "aa" gives "aaaa" and ends.
    pos = text.find(from, pos + to.size());
  }
  return text;
}

namespace {

bool SplitAt(const std::string& text, size_t at, std::string* left, std::string* right) {
  if (at == std::string::npos) {
    // left is filled before right is cleared, so right may be the input itself.
    if (left)
      *left = text;
    if (right)
      right->clear();
    return false;
  }
  // Through a temporary: an output may be the input itself.
  std::string l = text.substr(0, at);
  std::string r = text.substr(at + 1);
  if (left)
    *left = std::move(l);
  if (right)
    *right = std::move(r);
  return true;
}

} // namespace

bool SplitAtFirst(const std::string& text, char c, std::string* left, std::string* right) {
  return SplitAt(text, text.find(c), left, right);
}

bool SplitAtLast(const std::string& text, char c, std::string* left, std::string* right) {
  return SplitAt(text, text.rfind(c), left, right);
}

int SplitString(std::string text, std::vector<std::string>* parts, char separator, bool removeSpaces) {
  if (!parts)
    return 0;
  parts->clear();
  if (removeSpaces)
    RemoveChar(text, ' ');
  if (text.empty())
    return 0;
  // With a separator at the end, the loop closes the last piece like the others: "a,b" gives "a"
  // and "b", while "a,," gives "a" and one empty part.
  if (text.back() != separator)
    text.push_back(separator);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != separator)
      continue;
    parts->push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return static_cast<int>(parts->size());
}

void SplitByChar(const std::string& text, std::vector<std::string>* parts, char separator) {
  if (!parts || text.empty())
    return;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      // Reached once no separator is left; for "a," start equals the size here and an empty last
      // piece is added.
      parts->push_back(text.substr(start));
      return;
    }
    parts->push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string IntToString(int32_t value, bool hex) {
  char buf[16];
  if (hex)
    std::snprintf(buf, sizeof(buf), "%x", static_cast<uint32_t>(value));
  else
    std::snprintf(buf, sizeof(buf), "%d", value);
  return buf;
}
