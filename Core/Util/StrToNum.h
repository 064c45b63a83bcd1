#pragma once
// Text to number as the whole client reads numbers from text files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text containing 'x' or 'X' is read as hexadecimal ("0x1F", the prefix
// optional), any other as decimal; leading blanks are skipped, a sign is
// taken, and reading stops at the first byte that does not belong to the
// number. Hexadecimal text gives its 32 bits ("0xFFFFFFFF" is -1, all bits
// set); decimal text must lie in the signed 32-bit range. 0 when no number
// can be read, or when it does not fit (decimal outside the range,
// hexadecimal beyond 32 bits).
int32_t StrToNum(std::string text);

// A text of 1 to maxDigits decimal digits and nothing else (no sign, no
// blank). maxDigits above 18 counts as 18, so the value always fits. False
// (value untouched) for anything else.
bool ReadDecimal(std::string_view text, int64_t* value, size_t maxDigits = 18);

// The decimal digits the text begins with (no blank, no sign) as an unsigned
// 64-bit amount. False when it begins with no digit (value 0) or when the
// digits do not fit 64 bits (value UINT64_MAX): money typed into a field
// whose length a script sets can be any number of digits.
bool ReadAmount64(std::string_view text, uint64_t& value);

// atoi of the text with the result saturated to 32 bits: leading blanks, an
// optional sign and the decimal digits that follow; 0 without digits. Text
// from files may hold any number; plain atoi is undefined past the range.
int32_t AtoiSaturated(const std::string& text);
int32_t AtoiSaturated(const char* text);
