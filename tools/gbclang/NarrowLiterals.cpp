/*
 * Copies a unit through a single-pass lexer and re-encodes just the narrow literals with text past
 * ASCII. Run picks a handler from the byte at i_, and the handler consumes its whole token, so
 * quotes inside comments or include lines are not taken for literals. Copy moves i_, line_ and
 * out_ together; code that replaces text has to advance them itself. Replaced text goes through
 * iconv and comes out as octal escapes, and the first failure clears ok_, which ends the loop
 * without returning any text.
 */
#include "tools/gbclang/NarrowLiterals.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace GbClang {
namespace {

// Bytes from 0x80 up keep UTF-8 names in one piece. Digits pass as well, so Run tests for a number
// before it tests for an identifier.
bool IsIdentifierByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 0x80;
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Good for one Run, which uses up the cursor and may move out_ away. The input and name are held
// as views, so the caller's text must outlive the object.
class Converter {
public:
  Converter(std::string_view in, std::string_view name) : in_(in), file_(name) {
    // Leaves about 1.5% for growth, as an encoded byte takes four characters: a Chinese character
    // of three UTF-8 bytes usually becomes two GB18030 bytes, eight characters in all.
    out_.reserve(in.size() + in.size() / 64);
    // A failed open is not reported here; Run checks for it before it reads any input.
    cd_ = iconv_open("GB18030", "UTF-8");
  }
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1))
      iconv_close(cd_);
  }
  // A copy would close the same iconv descriptor a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  NarrowLiteralsResult Run() {
    NarrowLiteralsResult result;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      result.ok = false;
      result.error = std::string(file_) + ": no GB18030 converter on this system";
      return result;
    }
    // Set after a line break and kept through blanks, splices and comments, because a '#' opens a
    // directive only as the first token of its line.
    bool lineStart = true;
    while (ok_ && i_ < in_.size()) {
      const unsigned char c = in_[i_];
      if (c == '\n') {
        Copy(1);
        lineStart = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        Copy(1);
      } else if (c == '\\' && Next(1) == '\n') {
        Copy(2); // a spliced line goes on
      } else if (c == '#' && lineStart) {
        Directive();
        lineStart = false;
      } else if (c == '/' && Next(1) == '/') {
        CopyRestOfLine();
      } else if (c == '/' && Next(1) == '*') {
        BlockComment();
      } else if (IsDigit(c) || (c == '.' && IsDigit(Next(1)))) {
        Number();
        lineStart = false;
      } else if (IsIdentifierByte(c)) {
        IdentifierOrPrefixedLiteral();
        lineStart = false;
      } else if (c == '"' || c == '\'') {
        Literal(i_, "");
        lineStart = false;
      } else {
        Copy(1);
        lineStart = false;
      }
    }
    result.ok = ok_;
    result.error = error_;
    result.changed = changed_;
    // After a failure the text stays empty and only the error has meaning.
    if (ok_)
      result.text = changed_ ? std::move(out_) : std::string(in_);
    return result;
  }

private:
  // Gives 0 past the end, which equals none of the characters the callers look for, so they need
  // no bounds check of their own.
  unsigned char Next(std::size_t ahead) const { return i_ + ahead < in_.size() ? in_[i_ + ahead] : 0; }

  // The caller makes sure that n bytes are left. Counting the breaks here keeps line_ right for
  // tokens that span lines, such as block comments.
  void Copy(std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
      if (in_[i_ + k] == '\n')
        ++line_;
    out_.append(in_.substr(i_, n));
    i_ += n;
  }
  // Copies to the end of the line (the line break stays), spliced lines included.
  void CopyRestOfLine() {
    std::size_t end = i_;
    while (end < in_.size() && in_[end] != '\n')
      end += (in_[end] == '\\' && end + 1 < in_.size() && in_[end + 1] == '\n') ? 2 : 1;
    Copy(end - i_);
  }

  // Directives such as #define give up just their '#', so Run goes on into the macro body and
  // converts the literals there.
  void Directive() {
    std::size_t k = i_ + 1;
    while (k < in_.size() && (in_[k] == ' ' || in_[k] == '\t'))
      ++k;
    std::size_t nameEnd = k;
    while (nameEnd < in_.size() && IsIdentifierByte(static_cast<unsigned char>(in_[nameEnd])))
      ++nameEnd;
    const std::string_view name = in_.substr(k, nameEnd - k);
    if (!name.empty() && IsDigit(static_cast<unsigned char>(name[0]))) {
      LineMarker(name, nameEnd);
      return;
    }
    if (name == "line") {
      std::size_t n = nameEnd;
      while (n < in_.size() && (in_[n] == ' ' || in_[n] == '\t'))
        ++n;
      std::size_t numberEnd = n;
      while (numberEnd < in_.size() && IsDigit(static_cast<unsigned char>(in_[numberEnd])))
        ++numberEnd;
      LineMarker(in_.substr(n, numberEnd - n), numberEnd);
      return;
    }
    // Paths, messages and pragmas are the compiler's own text: left alone.
    if (name == "include" || name == "include_next" || name == "import" || name == "pragma" || name == "error" ||
        name == "warning") {
      CopyRestOfLine();
      return;
    }
    Copy(1); // '#': the directive's tokens are lexed as any others
  }
  // "# <line> "<file>" <flags>": the line after the marker is <line> of <file>.
  void LineMarker(std::string_view number, std::size_t after) {
    long value = 0;
    for (char d : number)
      value = value * 10 + (d - '0');
    std::size_t q = after;
    while (q < in_.size() && (in_[q] == ' ' || in_[q] == '\t'))
      ++q;
    std::string file;
    if (q < in_.size() && in_[q] == '"') {
      std::size_t e = q + 1;
      // An escaped quote does not end the name. The escapes stay in it, as the name is used for
      // error messages alone.
      while (e < in_.size() && in_[e] != '"' && in_[e] != '\n')
        e += (in_[e] == '\\' && e + 1 < in_.size()) ? 2 : 1;
      file = std::string(in_.substr(q + 1, e - q - 1));
    }
    CopyRestOfLine();
    line_ = value - 1; // the line break ending the marker counts one
    if (!file.empty())
      markerFile_ = std::move(file);
  }

  void BlockComment() {
    const std::size_t end = in_.find("*/", i_ + 2);
    Copy(end == std::string_view::npos ? in_.size() - i_ : end + 2 - i_);
  }

  // A sign belongs to the number only after e, E, p or P, so 1e+5 is one token and 1+5 is three.
  // The apostrophe in 1'000 must be consumed here, or Run would take it for the start of a
  // character literal.
  void Number() {
    std::size_t k = i_ + 1;
    while (k < in_.size()) {
      const unsigned char c = in_[k];
      if ((c == '+' || c == '-') && (in_[k - 1] == 'e' || in_[k - 1] == 'E' || in_[k - 1] == 'p' || in_[k - 1] == 'P'))
        ++k;
      else if (c == '\'' && k + 1 < in_.size() && IsIdentifierByte(static_cast<unsigned char>(in_[k + 1])))
        k += 2; // a digit separator
      else if (IsIdentifierByte(c) || c == '.')
        ++k;
      else
        break;
    }
    Copy(k - i_);
  }

  void IdentifierOrPrefixedLiteral() {
    std::size_t k = i_;
    while (k < in_.size() && IsIdentifierByte(static_cast<unsigned char>(in_[k])))
      ++k;
    const std::string_view word = in_.substr(i_, k - i_);
    const bool quoteFollows = k < in_.size() && (in_[k] == '"' || in_[k] == '\'');
    const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L" || word == "R" || word == "u8R" ||
                        word == "uR" || word == "UR" || word == "LR";
    // The prefix must be the whole word, so a macro name ending in u8 does not count. There are no
    // raw character literals: R'a' is the name R, then an ordinary literal that Run meets next.
    if (quoteFollows && prefix && !(word.back() == 'R' && in_[k] == '\'')) {
      Literal(k, word);
      return;
    }
    Copy(k - i_);
  }

  // The literal whose opening quote is at `quote`, its prefix starting at i_.
  void Literal(std::size_t quote, std::string_view prefix) {
    const bool raw = !prefix.empty() && prefix.back() == 'R';
    const bool narrow = prefix.empty() || prefix == "R";
    if (raw) {
      RawLiteral(quote, narrow);
      return;
    }
    const char q = in_[quote];
    std::size_t k = quote + 1;
    bool wide = false; // a byte past ASCII
    while (k < in_.size() && in_[k] != q && in_[k] != '\n') {
      // Setting bit 0x20 folds 'U' into 'u', so both universal name forms are found. Next counts
      // from i_, hence the offset k - i_ + 1.
      if (static_cast<unsigned char>(in_[k]) >= 0x80 || (in_[k] == '\\' && (Next(k - i_ + 1) | 0x20) == 'u'))
        wide = true;
      k += (in_[k] == '\\' && k + 1 < in_.size()) ? 2 : 1;
    }
    if (k >= in_.size() || in_[k] != q) {
      Copy(quote + 1 - i_); // not a literal (an apostrophe in skipped text): a lone quote
      return;
    }
    if (!narrow || !wide) {
      Copy(k + 1 - i_);
      return;
    }
    // Errors name the line where the literal opens, even if splices carry it over several lines.
    const long startLine = line_;
    Copy(quote + 1 - i_);
    while (i_ < k) {
      if (in_[i_] == '\\') {
        std::string utf8;
        if (UniversalName(utf8)) {
          if (!Encode(utf8, startLine))
            return;
        } else {
          Copy(2);
        }
        continue;
      }
      if (static_cast<unsigned char>(in_[i_]) < 0x80) {
        Copy(1);
        continue;
      }
      // The whole run goes to iconv at once, as single bytes would cut characters apart. Encode
      // leaves i_ alone, so the loop advances it.
      const std::size_t run = i_;
      while (i_ < k && static_cast<unsigned char>(in_[i_]) >= 0x80)
        ++i_;
      if (!Encode(in_.substr(run, i_ - run), startLine))
        return;
    }
    Copy(1); // the closing quote
    changed_ = true;
  }

  // Escapes have no meaning inside a raw literal, so one that needs them is rebuilt as an ordinary
  // literal, with its quotes, backslashes and control characters escaped.
  void RawLiteral(std::size_t quote, bool narrow) {
    std::size_t open = quote + 1;
    while (open < in_.size() && open - quote <= 17 && in_[open] != '(' && in_[open] != '"' && in_[open] != '\n' &&
           in_[open] != ' ' && in_[open] != '\\' && in_[open] != ')')
      ++open;
    if (open >= in_.size() || in_[open] != '(') {
      Copy(quote + 1 - i_);
      return;
    }
    // With the delimiter x the literal ends at )x", so a plain )" in the body does not close it.
    const std::string close = ")" + std::string(in_.substr(quote + 1, open - quote - 1)) + "\"";
    const std::size_t end = in_.find(close, open + 1);
    if (end == std::string_view::npos) {
      Copy(quote + 1 - i_);
      return;
    }
    const std::string_view body = in_.substr(open + 1, end - open - 1);
    bool wide = false;
    for (char c : body)
      wide = wide || static_cast<unsigned char>(c) >= 0x80;
    if (!narrow || !wide) {
      Copy(end + close.size() - i_);
      return;
    }
    const long startLine = line_;
    out_ += '"';
    int breaks = 0;
    for (std::size_t k = 0; k < body.size();) {
      const unsigned char c = body[k];
      if (c >= 0x80) {
        std::size_t e = k;
        while (e < body.size() && static_cast<unsigned char>(body[e]) >= 0x80)
          ++e;
        if (!Encode(body.substr(k, e - k), startLine))
          return;
        k = e;
        continue;
      }
      if (c == '\n') {
        out_ += "\\n";
        ++breaks;
      } else if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7f) {
        Octal(c);
      } else {
        out_ += static_cast<char>(c);
      }
      ++k;
    }
    out_ += '"';
    i_ = end + close.size();
    // The line breaks the literal spanned, after it: later lines keep their numbers.
    out_.append(static_cast<std::size_t>(breaks), '\n');
    line_ += breaks;
    changed_ = true;
  }

  // A \uXXXX or \UXXXXXXXX at i_: its character in UTF-8 (i_ moves past it).
  bool UniversalName(std::string& utf8) {
    const char kind = static_cast<char>(Next(1));
    const std::size_t digits = kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
    if (digits == 0 || i_ + 2 + digits > in_.size())
      return false;
    unsigned long code = 0;
    for (std::size_t d = 0; d < digits; ++d) {
      const char h = in_[i_ + 2 + d];
      const int v = (h >= '0' && h <= '9')   ? h - '0'
                    : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                    : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                             : -1;
      if (v < 0)
        return false;
      code = code * 16 + static_cast<unsigned long>(v);
    }
    if (code < 0x80) {
      return false; // the compiler's to judge
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xc0 | (code >> 6));
    } else if (code < 0x10000) {
      utf8 += static_cast<char>(0xe0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    } else if (code < 0x110000) {
      utf8 += static_cast<char>(0xf0 | (code >> 18));
      utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    } else {
      return false;
    }
    utf8 += static_cast<char>(0x80 | (code & 0x3f));
    i_ += 2 + digits;
    return true;
  }

  // Three digits are written even for small values. An octal escape ends after three, so a digit
  // that follows in the text cannot be drawn into it: 0xd6 becomes \326.
  void Octal(unsigned char c) {
    out_ += '\\';
    out_ += static_cast<char>('0' + (c >> 6));
    out_ += static_cast<char>('0' + ((c >> 3) & 7));
    out_ += static_cast<char>('0' + (c & 7));
  }

  // UTF-8 bytes to GB18030 octal escapes.
  bool Encode(std::string_view utf8, long atLine) {
    // Puts the descriptor back into its initial state, so nothing carries over from an earlier
    // call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(utf8.data());
    std::size_t srcLeft = utf8.size();
    char buffer[256];
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      for (char* p = buffer; p < dst; ++p)
        Octal(static_cast<unsigned char>(*p));
      // E2BIG only says that the buffer is full: its bytes are already written out, and the loop
      // goes on from where src stopped. Invalid or cut-off UTF-8 gives another errno and ends the
      // conversion.
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        Fail(atLine, "a string or character literal that is not UTF-8");
        return false;
      }
    }
    return true;
  }

  void Fail(long atLine, const char* what) {
    ok_ = false;
    // Once a marker has named a file, line_ counts within that file, so the two are reported
    // together.
    error_ = (markerFile_.empty() ? std::string(file_) : markerFile_) + ":" + std::to_string(atLine) + ": " + what;
  }

  std::string_view in_;
  std::string_view file_;
  std::string markerFile_;
  std::string out_;
  std::string error_;
  std::size_t i_ = 0;
  long line_ = 1;
  bool ok_ = true;
  bool changed_ = false;
  iconv_t cd_;
};

} // namespace

NarrowLiteralsResult ConvertNarrowLiterals(std::string_view unit, std::string_view name) {
  // A new Converter for each call means that no state passes from one unit to the next.
  return Converter(unit, name).Run();
}

} // namespace GbClang
