#pragma once
// Conversions between the program's own text (GB2312 / CP936 bytes) and the
// encodings the outside world speaks: UTF-8 (file names, SDL, fontconfig)
// and UTF-16 (glyph look-up, wide-character interfaces).
//
// Decoding accepts GB18030, a superset of CP936, so every byte sequence the
// program can hold decodes; encoding produces CP936 (ASCII and whole
// double-byte characters only) and turns characters it has no double-byte
// code for, the euro sign among them, into '?'. Invalid input bytes become U+FFFD / '?': the
// conversions never fail and never read past their input.
#include <string>
#include <string_view>

namespace Os {

std::string Utf8FromGbk(std::string_view gbk);
std::string GbkFromUtf8(std::string_view utf8);
std::u16string Utf16FromGbk(std::string_view gbk);
std::string GbkFromUtf16(std::u16string_view utf16);
std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

// True when every byte is below 0x80: such text is the same in all encodings.
bool IsAscii(std::string_view text) noexcept;

} // namespace Os
