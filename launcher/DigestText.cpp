/*
 * Formats MD5 digests as text and compares such texts without regard to case; a file's digest goes
 * through the same formatter.
 */
#include "launcher/DigestText.h"

#include "Core/Pack/MD5.h"

std::string DigestToHexText(const uint8_t digest[16]) {
  char text[33];
  // The buffer's 33rd character is for the terminator, which the returned string leaves out.
  MD5::ToHexString(text, digest, true);
  return std::string(text, 32);
}

std::string FileDigestText(const std::string& path) {
  uint8_t digest[16];
  if (!MD5::DigestFile(path.c_str(), digest))
    return {};
  return DigestToHexText(digest);
}

bool DigestTextsEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z')
      x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z')
      y = static_cast<char>(y - 'a' + 'A');
    if (x != y)
      return false;
  }
  return true;
}
