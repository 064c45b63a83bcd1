/*
 * Keeps text inside fixed buffers without splitting a double-byte character. The formatter and the
 * field copier both leave the place of a cut to SafeCutLength.
 */
#include "Core/Log/BoundedFormat.h"

#include <cstdio>

size_t SafeCutLength(const char* text, size_t length) noexcept {
  size_t i = 0;
  while (i < length) {
    const size_t step = static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
    // Scanning from the start is needed because a trail byte may itself be >= 0x80. For 'a', 0xB0,
    // 0xA1, length 3 gives 3, but length 2 stops at 1.
    if (i + step > length)
      break;
    i += step;
  }
  return i;
}

size_t CopyTextField(char* field, size_t size, std::string_view text) noexcept {
  if (!field || size == 0)
    return 0;
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos)
    text = text.substr(0, nul);
  const size_t n = SafeCutLength(text.data(), text.size() < size - 1 ? text.size() : size - 1);
  for (size_t i = 0; i < n; ++i)
    field[i] = text[i];
  for (size_t i = n; i < size; ++i)
    field[i] = '\0';
  return n;
}

BoundedFormatResult VFormatBounded(char* buffer, size_t size, const char* format, va_list args) noexcept {
  BoundedFormatResult r;
  if (!buffer || size == 0)
    return r;
  buffer[0] = '\0';
  if (!format)
    return r;
  const int n = std::vsnprintf(buffer, size, format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return r;
  }
  if (static_cast<size_t>(n) < size) {
    r.length = n;
    return r;
  }
  // Here vsnprintf has stored size - 1 bytes and a NUL, cutting by bytes alone, so the last
  // character may be half there.
  const size_t cut = SafeCutLength(buffer, size - 1);
  buffer[cut] = '\0';
  r.length = static_cast<int>(cut);
  r.truncated = true;
  return r;
}

BoundedFormatResult FormatBounded(char* buffer, size_t size, const char* format, ...) noexcept {
  va_list args;
  va_start(args, format);
  const BoundedFormatResult r = VFormatBounded(buffer, size, format, args);
  va_end(args);
  return r;
}
