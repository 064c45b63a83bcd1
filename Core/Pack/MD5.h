#pragma once
// MD5 digests (RFC 1321, unchanged): a context with the usual update/final
// steps, one-call digests of a buffer, a file read through the C runtime and
// a file walked through mapped windows, and the 32-digit hex text form.
#include <cstdint>

class MappedFileReader;

struct MD5 {
  // A fresh context is ready for Update.
  uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  uint32_t count[2] = {0, 0}; // bits hashed so far, low word first
  uint8_t buffer[64] = {};    // pending partial block

  // Puts the context back to the fresh state.
  static void Init(MD5& context);
  static void Update(MD5& context, const uint8_t* data, uint32_t length);
  // Pads, writes the 16-byte digest and clears the whole context to zero
  // (call Init before using it again).
  static void Final(MD5& context, uint8_t digest[16]);

  static void DigestBuffer(const uint8_t* data, uint32_t length, uint8_t digest[16]);
  // False, with "<path> can't be opened" on the standard output and the
  // digest untouched, when the file cannot be opened or read.
  static bool DigestFile(const char* path, uint8_t digest[16]);
  // The reader has been mapped by the caller; skip is the adjust value its
  // Map returned and applies to the first window only. A reader that is not
  // mapped gives the digest of no bytes.
  static bool DigestMapped(MappedFileReader* reader, uint32_t skip, uint8_t digest[16]);

  // 32 hex digits ("%02X" or "%02x" per byte) and a NUL at out[32].
  static void ToHexString(char out[33], const uint8_t digest[16], bool upper);
};
