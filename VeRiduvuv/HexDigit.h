#pragma once
// The value of one hexadecimal digit of HTTP text (chunk sizes, %XX
// escapes). Header only, no state; any thread.

// 0-15, or -1 when `c` is not a hex digit.
inline int HexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}
