#include "Platform/Os/XmlNesting.h"

#include <cctype>
#include <string>

namespace Os {
namespace {

// The scan reads markup as TinyXML does; wherever the two could part (the
// byte-order marks the parser skips as white space only in UTF-8 mode) both
// readings are scanned.
class NestingScan {
public:
  NestingScan(std::string_view text, bool marksAreSpace) : t_(text), marks_(marksAreSpace) {}

  bool Within(int limit) {
    int depth = 0;
    size_t i = 0;
    while (i < t_.size()) {
      i = t_.find('<', i);
      if (i == std::string_view::npos)
        break;
      if (At(i, "<!--")) {
        i = Past(i + 4, "-->");
      } else if (At(i, "<![CDATA[")) {
        i = Past(i + 9, "]]>");
      } else if (At(i, "</")) {
        depth = depth > 0 ? depth - 1 : 0;
        i = Past(i + 2, ">");
      } else if (AtNoCase(i, "<?xml")) {
        i = Declaration(i + 5);
      } else if (i + 1 < t_.size() && NameStart(Byte(i + 1))) {
        if (++depth > limit)
          return false;
        bool closed = false;
        i = StartTag(i + 1, closed);
        if (closed)
          --depth;
      } else {
        i = Past(i + 1, ">"); // unknown markup: up to the first '>'
      }
    }
    return true;
  }

private:
  unsigned char Byte(size_t i) const { return static_cast<unsigned char>(t_[i]); }
  bool At(size_t i, std::string_view s) const { return t_.substr(i, s.size()) == s; }
  bool AtNoCase(size_t i, std::string_view s) const {
    if (t_.size() - i < s.size())
      return false;
    for (size_t k = 0; k < s.size(); ++k)
      if (std::tolower(Byte(i + k)) != s[k])
        return false;
    return true;
  }
  // Past the next `end` at or after `from`; the text's end without one.
  size_t Past(size_t from, std::string_view end) const {
    const size_t at = t_.find(end, from);
    return at == std::string_view::npos ? t_.size() : at + end.size();
  }
  // Letters, '_' and every byte from 0x7F up open a name.
  static bool NameStart(unsigned char c) { return c >= 0x7F || c == '_' || std::isalpha(c) != 0; }
  static bool NameByte(unsigned char c) {
    return c >= 0x7F || std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.' || c == ':';
  }
  static bool Space(unsigned char c) { return std::isspace(c) != 0; }
  size_t SkipSpace(size_t i) const {
    while (i < t_.size()) {
      if (Space(Byte(i)))
        ++i;
      else if (marks_ && (At(i, "\xEF\xBB\xBF") || At(i, "\xEF\xBF\xBE") || At(i, "\xEF\xBF\xBF")))
        i += 3;
      else
        break;
    }
    return i;
  }

  // After the element's '<': quoted values may hold '>' and "/>".
  size_t StartTag(size_t i, bool& closed) const {
    for (; i < t_.size(); ++i) {
      const char c = t_[i];
      if (c == '"' || c == '\'') {
        const size_t close = t_.find(c, i + 1);
        if (close == std::string_view::npos)
          return t_.size();
        i = close;
      } else if (c == '/' && i + 1 < t_.size() && t_[i + 1] == '>') {
        closed = true;
        return i + 2;
      } else if (c == '>') {
        return i + 1;
      }
    }
    return t_.size();
  }

  // After "<?xml": only the values of version, encoding and standalone are
  // read as quoted; anything else runs to white space or '>'. Where the
  // parser would fail the scan ends (nothing after it is parsed).
  size_t Declaration(size_t i) const {
    while (i < t_.size()) {
      if (t_[i] == '>')
        return i + 1;
      i = SkipSpace(i);
      if (i >= t_.size())
        break;
      if (AtNoCase(i, "version") || AtNoCase(i, "encoding") || AtNoCase(i, "standalone")) {
        while (i < t_.size() && NameByte(Byte(i)))
          ++i;
        i = SkipSpace(i);
        if (i >= t_.size() || t_[i] != '=')
          return t_.size();
        i = SkipSpace(i + 1);
        if (i >= t_.size())
          break;
        if (t_[i] == '"' || t_[i] == '\'') {
          const size_t close = t_.find(t_[i], i + 1);
          if (close == std::string_view::npos)
            return t_.size();
          i = close + 1;
        } else {
          for (; i < t_.size() && !Space(Byte(i)) && t_[i] != '/' && t_[i] != '>'; ++i)
            if (t_[i] == '"' || t_[i] == '\'')
              return t_.size();
        }
      } else {
        while (i < t_.size() && t_[i] != '>' && !Space(Byte(i)))
          ++i;
      }
    }
    return t_.size();
  }

  std::string_view t_;
  bool marks_;
};

// The bytes the parser's UTF-8 mode reads as one character from its first.
size_t Utf8StepOf(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0xC2 && b <= 0xDF)
    return 2;
  if (b >= 0xE0 && b <= 0xEF)
    return 3;
  if (b >= 0xF0 && b <= 0xF4)
    return 4;
  return 1;
}

// No character's first byte lies so close before the end at `end` (a NUL
// or the text's end) that its step would cross it: neither in the text as
// it stands nor with each CR LF pair read as one byte, as a file load does.
bool NoStepCrosses(std::string_view t, size_t end) {
  for (size_t d = 1; d <= 3 && d <= end; ++d)
    if (Utf8StepOf(t[end - d]) > d)
      return false;
  size_t d = 0;
  for (size_t i = end; i > 0 && d < 3;) {
    --i;
    if (t[i] == '\r' && i + 1 < end && t[i + 1] == '\n')
      continue;
    if (Utf8StepOf(t[i]) > ++d)
      return false;
  }
  return true;
}

bool NoCharacterRunsOverAnEnd(std::string_view t) {
  for (size_t nul = t.find('\0'); nul != std::string_view::npos; nul = t.find('\0', nul + 1))
    if (!NoStepCrosses(t, nul))
      return false;
  return NoStepCrosses(t, t.size());
}

} // namespace

bool XmlNestingWithin(std::string_view text, int limit) {
  if (!NoCharacterRunsOverAnEnd(text) || !NestingScan(text, false).Within(limit))
    return false;
  const bool hasMarks = text.find("\xEF\xBB\xBF") != std::string_view::npos ||
                        text.find("\xEF\xBF\xBE") != std::string_view::npos ||
                        text.find("\xEF\xBF\xBF") != std::string_view::npos;
  return !hasMarks || NestingScan(text, true).Within(limit);
}

bool XmlFileNestingWithin(std::FILE* file, int limit) {
  if (file == nullptr)
    return false;
  const long start = std::ftell(file);
  if (start < 0)
    return false;
  // Sized from the file first: one allocation, however large the file.
  std::string text;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end > start)
      text.reserve(size_t(end - start));
  }
  if (std::fseek(file, start, SEEK_SET) != 0)
    return false;
  char buffer[64 * 1024];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  std::clearerr(file);
  if (std::fseek(file, start, SEEK_SET) != 0 || failed)
    return false;
  return XmlNestingWithin(text, limit);
}

} // namespace Os
