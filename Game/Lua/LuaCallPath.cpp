/*
 * Splits the text of a Lua function path into keys with one left-to-right scan that compiles
 * nothing. Parse reads a first name, then loops over dotted names and, where allowed, quoted keys.
 * The readers share the position `at`, advance it past what they accept and append views to
 * `keys`. A failed scan can leave keys behind, so ParseCallPath clears them before reporting
 * false.
 */
#include "Game/Lua/LuaCallPath.h"

#include <array>
#include <cstdint>

namespace Script {
namespace {

// Every event names its handler; one table look-up per character keeps the
// scan cheap. 1: may start a name, 2: may continue one.
constexpr std::array<uint8_t, 256> kNameChars = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c)
    table[c] = table[c - 'a' + 'A'] = 3;
  table['_'] = 3;
  // Digits get only the "continue" bit, so "a1" is a name and "1a" is not. Bytes not listed stay 0
  // and end a name.
  for (int c = '0'; c <= '9'; ++c)
    table[c] = 2;
  return table;
}();

// The cast matters where char is signed: a byte above 127 would otherwise be a negative index.
inline bool IsNameStart(char c) { return (kNameChars[static_cast<uint8_t>(c)] & 1) != 0; }
inline bool IsNameChar(char c) { return kNameChars[static_cast<uint8_t>(c)] != 0; }

// Reads a name at `at`; false when none starts there.
inline bool ReadName(std::string_view text, size_t& at, std::vector<std::string_view>& keys) {
  if (at >= text.size() || !IsNameStart(text[at]))
    return false;
  const size_t start = at;
  // The first character has already been checked, so the loop steps past it before testing.
  while (++at < text.size() && IsNameChar(text[at])) {}
  keys.push_back(text.substr(start, at - start));
  return true;
}

// Reads ["key"] or ['key'] at `at` (which holds the '[').
bool ReadQuotedKey(std::string_view text, size_t& at, std::vector<std::string_view>& keys) {
  ++at;
  if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
    return false;
  const char quote = text[at++];
  const size_t start = at;
  while (at < text.size() && text[at] != quote) {
    const char c = text[at];
    // Keys are raw views of the text, so an escape could not be decoded; a backslash is refused
    // instead.
    if (c == '\\' || c == '\n' || c == '\r' || c == '\0')
      return false;
    ++at;
  }
  if (at >= text.size())
    return false;
  // An empty key, as in a[""], is accepted and stored as an empty view.
  keys.push_back(text.substr(start, at - start));
  ++at; // the closing quote
  if (at >= text.size() || text[at] != ']')
    return false;
  ++at;
  return true;
}

bool Parse(std::string_view text, std::vector<std::string_view>& keys, bool dotsOnly) {
  size_t at = 0;
  if (!ReadName(text, at, keys))
    return false;
  while (at < text.size()) {
    if (text[at] == '.') {
      ++at;
      // A trailing dot fails here, as no name starts at the end of the text: "a." is refused.
      if (!ReadName(text, at, keys))
        return false;
    } else if (text[at] == '[' && !dotsOnly) {
      if (!ReadQuotedKey(text, at, keys))
        return false;
    } else {
      // After a key only a dot or an allowed bracket may follow, so a["b"]c and "a b" both end
      // here.
      return false;
    }
  }
  return true;
}

} // namespace

bool IsPlainName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0]))
    return false;
  for (size_t i = 1; i < text.size(); ++i)
    if (!IsNameChar(text[i]))
      return false;
  return true;
}

bool ParseCallPath(std::string_view text, std::vector<std::string_view>& keys) {
  keys.clear();
  if (!Parse(text, keys, false)) {
    keys.clear();
    return false;
  }
  return true;
}

bool IsDottedFunctionPath(std::string_view text) {
  // The keys serve only the shared parser and are discarded, so leftovers of a failed scan do no
  // harm.
  std::vector<std::string_view> keys;
  return Parse(text, keys, true);
}

} // namespace Script
