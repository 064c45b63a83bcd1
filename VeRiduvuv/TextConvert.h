#pragma once
// Text helpers of the downloader: conversions between the program's text
// (GB2312), UTF-16 and UTF-8, and the escaping of the path and Referer of a
// request. Reentrant; they never fail on bad input: the conversions answer
// null for an empty text, the URL helpers fall back to their input.
#include <cstdint>
#include <memory>
#include <string>

// NUL-terminated UTF-16 of a NUL-terminated text (UTF-8 when utf8, else
// GB2312); null for a null or empty text.
std::shared_ptr<char16_t[]> ToWideText(const char* text, bool utf8);
// NUL-terminated UTF-8 (utf8) or GB2312 bytes of a NUL-terminated UTF-16
// text; null for a null or empty text.
std::shared_ptr<char[]> ToMultiByteText(const char16_t* text, bool utf8);
std::shared_ptr<char[]> AnsiToUtf8Text(const char* text);
std::shared_ptr<char[]> Utf8ToAnsiText(const char* text);

// Every byte but the ten of "#%^`[]{}; " is URL-safe.
bool IsUrlSafeChar(uint8_t c) noexcept;

// The text as UTF-8 with every byte that is not URL-safe, or not printable,
// written as "%" and two lower-case hexadecimal digits. This applies to
// plain ASCII text too, so a blank, a percent sign or a line break in a
// path always goes out escaped and cannot break the request line.
std::string UrlEncode(const std::string& text);

// Percent escapes decoded as UTF-8 bytes and turned into GB2312. A "%" not
// followed by two hexadecimal digits, or escapes that decode to a NUL byte,
// give the text back unchanged.
std::string UrlDecode(const std::string& text);

// A copy of the text; the empty text for null.
std::string TextOrEmpty(const char* text);
