#pragma once
// Text to number as the whole client reads numbers from text files.
#include <cstdint>
#include <string>

// A text containing 'x' or 'X' is read as hexadecimal ("0x1F"), any other as
// decimal; leading blanks are skipped and reading stops at the first byte
// that does not belong to the number. 0 when no number can be read (also
// when it does not fit 32 bits).
int32_t StrToNum(std::string text);

// atoi of the text with the result saturated to 32 bits: leading blanks, an
// optional sign and the decimal digits that follow; 0 without digits. Text
// from files may hold any number; plain atoi is undefined past the range.
int32_t AtoiSaturated(const std::string& text);
int32_t AtoiSaturated(const char* text);
