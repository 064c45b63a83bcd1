#pragma once
// The status line and header lines of an HTTP response, as the client reads
// them from the text before the empty line. Names are kept as written and
// looked up ignoring letter case; a later line of the same name replaces an
// earlier one. Reads only the text it is given; nothing in it can make the
// parse fail, bad lines are skipped.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Orders header names byte-wise after ASCII lower-casing.
struct HeaderNameLess {
  bool operator()(const std::string& a, const std::string& b) const noexcept;
};
using HttpHeaderMap = std::map<std::string, std::string, HeaderNameLess>;

struct HttpResponseHead {
  std::string httpVersion; // first word of the status line ("HTTP/1.1")
  std::string statusText;  // second word ("200"); the reason is not kept
  HttpHeaderMap headers;

  // The value of a header, or the empty text when it is absent.
  const std::string& Header(const std::string& name) const;
};

// Parses `text`: the status line and the header lines, each ended by LF
// (a CR before it is dropped). A header line is "Name:value"; blanks around
// the value are dropped, a line without a colon or with a blank inside the
// name gives nothing, and a line that begins with a blank (or an empty line)
// ends the header lines, keeping those before it. Repeated Content-Length
// lines are kept together as one list ("5, 3"), so that lengths that
// disagree can be told; of any other name the later line counts.
void ParseResponseHead(std::string_view text, HttpResponseHead& out);

// How the body of a 200 or 206 answer is delimited, decided once from its
// head (RFC 9112 section 6.3).
enum class BodyFraming {
  Counted,    // a Content-Length (one value, or a list of equal ones)
  Chunked,    // Transfer-Encoding names chunked
  UntilClose, // any other Transfer-Encoding, or no Content-Length: the close ends it
};

struct BodyFramingOfHead {
  BodyFraming framing = BodyFraming::UntilClose;
  std::string lengthText;   // Counted: the length as written (maybe no number)
  bool conflicting = false; // Content-Length values that differ: no framing at all
};

BodyFramingOfHead FramingOf(const HttpResponseHead& head);

// Reads a Content-Range value "bytes <first>-<last>/<total>" (blanks around
// the parts allowed, the unit in any letter case). False for anything else,
// a total of "*", last before first or a total not above last.
bool ParseContentRange(std::string_view value, int64_t* first, int64_t* last, int64_t* total);

// True when a comma-separated header value holds the token, compared
// ignoring letter case ("Accept-Ranges: bytes", "Transfer-Encoding: chunked").
bool HeaderHasToken(std::string_view value, std::string_view token);
