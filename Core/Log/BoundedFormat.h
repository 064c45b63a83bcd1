#pragma once
// printf-style formatting into a fixed buffer that never writes past it.
//
// A text that does not fit is cut; the cut never splits a double-byte
// GB2312 character, so a cut text never ends in a lone lead byte that would
// swallow whatever is appended after it.
#include <cstdarg>
#include <cstddef>
#include <string_view>

#if defined(__GNUC__)
#define GAME_PRINTF_FORMAT(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))
#else
#define GAME_PRINTF_FORMAT(fmtIndex, argIndex)
#endif

struct BoundedFormatResult {
  int length = 0;         // bytes stored before the terminating NUL
  bool truncated = false; // the full text did not fit
};

// Formats into buffer[0..size-1] (size >= 1) and terminates it with NUL.
// A formatting error leaves an empty text.
BoundedFormatResult VFormatBounded(char* buffer, size_t size, const char* format, va_list args) noexcept;
BoundedFormatResult FormatBounded(char* buffer, size_t size, const char* format, ...) noexcept GAME_PRINTF_FORMAT(3, 4);

// The largest length <= length at which text can be cut without splitting a
// double-byte character (a byte >= 0x80 and the byte after it).
size_t SafeCutLength(const char* text, size_t length) noexcept;

// Copies text (up to its first NUL) into a fixed text field of `size` bytes
// (size >= 1): at most size - 1 bytes, cut at a character boundary, and
// zeroes the rest of the field. Answers the bytes stored.
size_t CopyTextField(char* field, size_t size, std::string_view text) noexcept;
