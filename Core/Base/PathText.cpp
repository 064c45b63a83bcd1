/*
 * Splits, lower-cases and wildcard-matches path text in GBK. The functions step by whole
 * characters, so the second byte of a pair is not mistaken for a letter or separator. For
 * matching, name and pattern are first turned into units, one number per character, which lets "?"
 * stand for a two-byte character as well. Only ASCII letters are folded.
 */
#include "Core/Base/PathText.h"

#include "Platform/Os/SystemPath.h"

#include <vector>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Characters of a name as units: one byte, or a lead and trail byte pair.
std::vector<unsigned> Units(std::string_view text) {
  std::vector<unsigned> out;
  for (size_t i = 0; i < text.size();) {
    size_t len = Os::GbkCharLength(text, i);
    if (len == 2) {
      // The high bit keeps pairs apart from single bytes: C4 E3 becomes 0x1C4E3.
      out.push_back(0x10000u | static_cast<unsigned char>(text[i]) << 8 | static_cast<unsigned char>(text[i + 1]));
    } else {
      out.push_back(static_cast<unsigned char>(LowerAscii(text[i])));
    }
    i += len;
  }
  return out;
}

bool MatchUnits(const std::vector<unsigned>& name, const std::vector<unsigned>& pat) {
  // Iterative glob with one backtrack point: linear in practice, and no
  // recursion depth that a long name could exhaust.
  size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || pat[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      // On a mismatch the last star takes one more unit and matching resumes behind it. With a*bc
      // against abcbc, the star first takes nothing, then b, then bc, after which the final bc
      // fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // Stars left over match nothing, so ab** accepts ab.
  while (p < pat.size() && pat[p] == '*')
    ++p;
  return p == pat.size();
}

bool HasDot(std::string_view name) {
  for (size_t i = 0; i < name.size(); i += Os::GbkCharLength(name, i))
    if (name[i] == '.')
      return true;
  return false;
}

} // namespace

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == ':' && static_cast<unsigned char>(path[0]) < 0x80) {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  size_t nameStart = 0, lastDot = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += Os::GbkCharLength(path, i)) {
    if (path[i] == '\\' || path[i] == '/') {
      nameStart = i + 1;
      // A dot in a folder name starts no extension: C:\a.b\c.tar.gz gives C:, \a.b\, c.tar and
      // .gz. A name such as .cfg is all extension.
      lastDot = std::string_view::npos;
    } else if (path[i] == '.') {
      lastDot = i;
    }
  }
  parts.dir = std::string(path.substr(0, nameStart));
  if (lastDot == std::string_view::npos) {
    parts.name = std::string(path.substr(nameStart));
  } else {
    parts.name = std::string(path.substr(nameStart, lastDot - nameStart));
    parts.ext = std::string(path.substr(lastDot));
  }
  return parts;
}

std::string LowerPathText(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); i += Os::GbkCharLength(out, i))
    out[i] = LowerAscii(out[i]);
  return out;
}

bool MatchWildcard(std::string_view name, std::string_view pattern) {
  if (pattern == "*" || pattern == "*.*")
    return true;
  if (MatchUnits(Units(name), Units(pattern)))
    return true;
  // A name without a dot is treated as if it had an empty extension: readme matches read*.*
  // through read*, and *. through a lone star.
  if (!HasDot(name)) {
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
      return MatchUnits(Units(name), Units(pattern.substr(0, pattern.size() - 2)));
    if (pattern.size() >= 2 && pattern.back() == '.' && pattern[pattern.size() - 2] != '.')
      return MatchUnits(Units(name), Units(pattern.substr(0, pattern.size() - 1)));
  }
  return false;
}
