#pragma once
// MD5 digests as the launcher writes them: 32 upper-case hexadecimal
// characters, two per byte in order, leading zeros kept.
#include <cstdint>
#include <string>
#include <string_view>

std::string DigestToHexText(const uint8_t digest[16]);

// The digest text of a file's contents (program path); empty when the file
// cannot be read.
std::string FileDigestText(const std::string& path);

// Digest texts from outside are compared without case ("abc..." equals
// "ABC..."); other bytes must match exactly.
bool DigestTextsEqual(std::string_view a, std::string_view b);
