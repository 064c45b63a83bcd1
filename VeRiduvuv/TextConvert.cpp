/*
 * Converts between narrow and wide text and escapes URLs. UTF-16 is the middle step of both
 * narrow-to-narrow conversions, and the URL functions build on those: encoding converts first and
 * escapes the resulting bytes, while decoding gathers escaped bytes and converts them run by run.
 * Converted texts are newly allocated and owned by the returned pointers.
 */
#include "VeRiduvuv/TextConvert.h"

#include "VeRiduvuv/HexDigit.h"

#include "Platform/Os/TextCodec.h"

#include <cstring>
#include <string_view>

namespace {

template <typename Char>
std::shared_ptr<Char[]> Terminated(const std::basic_string<Char>& text) {
  // A conversion that yields nothing also gives null, so callers have one empty case to test.
  if (text.empty())
    return nullptr;
  std::shared_ptr<Char[]> out(new Char[text.size() + 1]);
  std::memcpy(out.get(), text.data(), text.size() * sizeof(Char));
  out[text.size()] = 0;
  return out;
}

size_t WideLength(const char16_t* text) {
  size_t n = 0;
  while (text[n])
    ++n;
  return n;
}

// The table clears only the listed characters, so control bytes and those from 0x80 up stay marked
// safe; UrlEncode tests the range itself.
struct UrlSafeTable {
  bool safe[256];
  UrlSafeTable() {
    for (bool& b : safe)
      b = true;
    for (const char* p = "#%^`[]{}; "; *p; ++p)
      safe[static_cast<uint8_t>(*p)] = false;
  }
};

// Pending escaped bytes, as UTF-8, turned into program text; false when
// they cannot be (they hold a NUL byte).
bool FlushPending(std::string& pending, std::string& out) {
  if (pending.empty())
    return true;
  // A NUL would end the converted text early and drop what follows it.
  if (pending.find('\0') != std::string::npos)
    return false;
  std::shared_ptr<char[]> ansi = Utf8ToAnsiText(pending.c_str());
  if (!ansi)
    return false;
  out += ansi.get();
  pending.clear();
  return true;
}

} // namespace

std::shared_ptr<char16_t[]> ToWideText(const char* text, bool utf8) {
  if (!text || !*text)
    return nullptr;
  return Terminated(utf8 ? Os::Utf16FromUtf8(text) : Os::Utf16FromGbk(text));
}

std::shared_ptr<char[]> ToMultiByteText(const char16_t* text, bool utf8) {
  if (!text || !*text)
    return nullptr;
  const std::u16string_view wide(text, WideLength(text));
  return Terminated(utf8 ? Os::Utf8FromUtf16(wide) : Os::GbkFromUtf16(wide));
}

std::shared_ptr<char[]> AnsiToUtf8Text(const char* text) {
  std::shared_ptr<char16_t[]> wide = ToWideText(text, false);
  return wide ? ToMultiByteText(wide.get(), true) : nullptr;
}

std::shared_ptr<char[]> Utf8ToAnsiText(const char* text) {
  std::shared_ptr<char16_t[]> wide = ToWideText(text, true);
  return wide ? ToMultiByteText(wide.get(), false) : nullptr;
}

bool IsUrlSafeChar(uint8_t c) noexcept {
  static const UrlSafeTable table;
  return table.safe[c];
}

std::string UrlEncode(const std::string& text) {
  // Converted up to the first NUL, as a C text would be.
  std::shared_ptr<char[]> utf8 = AnsiToUtf8Text(text.c_str());
  if (!utf8)
    return text;
  static const char kHex[] = "0123456789abcdef";
  const std::string_view bytes(utf8.get());
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    const auto c = static_cast<uint8_t>(ch);
    // The range test catches what the table lets through: byte 0xE4 is safe there, yet goes out as
    // %e4.
    if (IsUrlSafeChar(c) && c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UrlDecode(const std::string& text) {
  std::string out, pending;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // The percent sign needs two more characters: in "ab%4" only 2 remain from i = 2, so the
      // input is returned.
      if (text.size() - i < 3)
        return text;
      const int high = HexDigitValue(text[i + 1]), low = HexDigitValue(text[i + 2]);
      if (high < 0 || low < 0)
        return text;
      // Held back because one character may span several escapes, as in %E4%B8%AD, and cannot be
      // converted byte by byte.
      pending += static_cast<char>(high * 16 + low);
      i += 2;
      continue;
    }
    // A plain character ends the run of escapes, which must be written first to keep the order.
    if (!FlushPending(pending, out))
      return text;
    out += text[i];
  }
  if (!FlushPending(pending, out))
    return text;
  return out;
}

std::string TextOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }
