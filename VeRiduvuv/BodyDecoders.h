#pragma once
// Decoders of response bodies sent with Content-Encoding "gzip" or
// "deflate". Each reads only the given bytes and stops when the output would
// pass `maxOutput` (the largest file the downloader handles, 2^31 - 1 bytes,
// unless a caller asks for less), so a small hostile body cannot make memory
// grow without end. On failure `out` keeps what was decoded so far.
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kMaxDecodedBody = 0x7FFFFFFF;

// One or more gzip members (RFC 1952): every header field is read (extra
// field, file name, comment, header CRC), reserved flags are refused, and the
// CRC-32 and length of each member are checked. True when the whole input
// was made of complete, intact members.
bool GzipDecode(const void* data, size_t size, std::string& out, size_t maxOutput = kMaxDecodedBody);

// A zlib stream (RFC 1950, Adler-32 checked) or, when the body does not
// begin with a zlib header, a raw deflate stream (RFC 1951), as servers send
// both under this name. True when the stream ended properly.
bool DeflateDecode(const void* data, size_t size, std::string& out, size_t maxOutput = kMaxDecodedBody);
