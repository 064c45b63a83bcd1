#include "VeRiduvuv/HttpResponseHead.h"

#include <algorithm>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
    v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
    v.remove_suffix(1);
  return v;
}

// The next line without its LF and a CR before it; advances `text`.
std::string_view NextLine(std::string_view& text) {
  const size_t lf = text.find('\n');
  std::string_view line = text.substr(0, lf);
  text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  return line;
}

// The next word of a line, blanks before it skipped; advances `line`.
std::string_view NextWord(std::string_view& line) {
  while (!line.empty() && IsBlank(line.front()))
    line.remove_prefix(1);
  size_t n = 0;
  while (n < line.size() && !IsBlank(line[n]))
    ++n;
  std::string_view word = line.substr(0, n);
  line.remove_prefix(n);
  return word;
}

} // namespace

bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const noexcept {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

const std::string& HttpResponseHead::Header(const std::string& name) const {
  static const std::string kEmpty;
  const auto it = headers.find(name);
  return it == headers.end() ? kEmpty : it->second;
}

void ParseResponseHead(std::string_view text, HttpResponseHead& out) {
  out.httpVersion.clear();
  out.statusText.clear();
  out.headers.clear();
  std::string_view status = NextLine(text);
  out.httpVersion = NextWord(status);
  out.statusText = NextWord(status);
  while (!text.empty()) {
    const std::string_view line = NextLine(text);
    if (line.empty() || IsBlank(line.front()))
      break;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
      continue;
    const std::string_view name = line.substr(0, colon);
    if (std::any_of(name.begin(), name.end(), IsBlank))
      continue;
    out.headers[std::string(name)] = std::string(TrimBlanks(line.substr(colon + 1)));
  }
}
