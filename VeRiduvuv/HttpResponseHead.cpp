/*
 * Takes response text apart through string views that shrink from the front, copying only what is
 * kept. ParseResponseHead fills the head line by line; FramingOf then reads two headers of that
 * head to decide how the body ends, using HeaderHasToken for the transfer coding.
 * ParseContentRange stands apart and judges a single header value. Nothing is remembered between
 * calls.
 */
#include "VeRiduvuv/HttpResponseHead.h"

#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The next line without its LF and a CR before it; advances `text`.
std::string_view NextLine(std::string_view& text) {
  // Without an LF the whole remainder is the line and `text` becomes empty, so a loop that runs
  // until `text` is empty always ends.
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

bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const noexcept { return LessNoCase(a, b); }

const std::string& HttpResponseHead::Header(const std::string& name) const {
  // Static, because the absent case also returns a reference, which must outlive the call.
  static const std::string kEmpty;
  const auto it = headers.find(name);
  return it == headers.end() ? kEmpty : it->second;
}

void ParseResponseHead(std::string_view text, HttpResponseHead& out) {
  // The head may be reused: a Content-Length left from an earlier parse would otherwise be joined
  // with the new one.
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
    // This also drops "Content-Length : 5", where the blank stands before the colon.
    if (std::any_of(name.begin(), name.end(), IsBlank))
      continue;
    const std::string value(TrimBlanks(line.substr(colon + 1)));
    // A repeated name finds the existing entry, so the spelling of its first line stays as the key
    // while the value is replaced or, for Content-Length, extended.
    const auto [kept, first] = out.headers.try_emplace(std::string(name));
    // An empty length is kept too ("5," or ", 5"): it disagrees with the
    // other, whichever comes first.
    if (!first && EqualsNoCase(name, "Content-Length"))
      kept->second += value.empty() ? std::string(",") : ", " + value;
    else
      kept->second = value;
  }
}

bool ParseContentRange(std::string_view value, int64_t* first, int64_t* last, int64_t* total) {
  value = TrimBlanks(value);
  const size_t blank = value.find_first_of(" \t");
  if (blank == std::string_view::npos || !EqualsNoCase(value.substr(0, blank), "bytes"))
    return false;
  const std::string_view rest = value.substr(blank + 1);
  // For "bytes 0-99/1234" the dash is at 1 and the slash at 4 of `rest`, giving 0, 99 and 1234.
  // The outputs are written only after every check has passed, so a false result leaves the
  // caller's values as they were.
  const size_t dash = rest.find('-'), slash = rest.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
    return false;
  int64_t a = 0, b = 0, t = 0;
  // Blanks around each number are allowed.
  if (!ReadDecimal(TrimBlanks(rest.substr(0, dash)), &a) ||
      !ReadDecimal(TrimBlanks(rest.substr(dash + 1, slash - dash - 1)), &b) ||
      !ReadDecimal(TrimBlanks(rest.substr(slash + 1)), &t) || b < a || t <= b)
    return false;
  *first = a;
  *last = b;
  *total = t;
  return true;
}

bool HeaderHasToken(std::string_view value, std::string_view token) {
  while (!value.empty()) {
    // Whole items are compared: "gzip, chunked" holds "chunked", but "chunked;x" does not.
    const size_t comma = value.find(',');
    const std::string_view item = TrimBlanks(value.substr(0, comma));
    if (EqualsNoCase(item, token))
      return true;
    if (comma == std::string_view::npos)
      break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

BodyFramingOfHead FramingOf(const HttpResponseHead& head) {
  BodyFramingOfHead out;
  const std::string& transfer = head.Header("Transfer-Encoding");
  if (!transfer.empty()) {
    // A transfer coding overrides any length; only chunked ends by itself.
    out.framing = HeaderHasToken(transfer, "chunked") ? BodyFraming::Chunked : BodyFraming::UntilClose;
    return out;
  }
  std::string_view lengths = head.Header("Content-Length");
  // A blank length counts as absent and leaves the default, UntilClose.
  if (TrimBlanks(lengths).empty())
    return out;
  out.framing = BodyFraming::Counted;
  // One value, or several that all say the same (RFC 9110 section 8.6).
  bool first = true, firstIsNumber = false;
  int64_t firstValue = 0;
  // Each later item is held against the first: "5, 5" yields the text "5", while "5, 3" conflicts.
  // A lone "abc" is passed on as written without a conflict, but "abc, abc" conflicts because
  // neither is a number.
  for (;;) {
    const size_t comma = lengths.find(',');
    const std::string_view item = TrimBlanks(lengths.substr(0, comma));
    int64_t value = 0;
    const bool isNumber = ReadDecimal(item, &value);
    if (first) {
      out.lengthText = std::string(item);
      firstValue = value;
      firstIsNumber = isNumber;
      first = false;
    } else if (!isNumber || !firstIsNumber || value != firstValue) {
      // The framing stays Counted here, so a caller has to look at `conflicting` before it relies
      // on the length.
      out.conflicting = true;
      return out;
    }
    if (comma == std::string_view::npos)
      return out;
    lengths.remove_prefix(comma + 1);
  }
}
