#pragma once
// What the download manager does to a finished or split target file: set its
// size, decode a compressed body in place, and put it on the disk before the
// caller is told. Paths are program form. Each opens the file (creating it
// when missing, never emptying it), works and closes it; a file that cannot
// be opened gives false and stays as it was.
#include <cstdint>
#include <string>

// Sets the file's length (a split file is sized before its ranges arrive).
bool SetTargetSize(const std::string& path, int64_t size);

// Sets the length and syncs the data (fdatasync), once per request.
bool FinishTarget(const std::string& path, int64_t size);

// Decodes the first `size` bytes of the file as a "gzip" or "deflate" body
// (the encoding compared ignoring letter case) into a temporary file beside
// it, which is synced and renamed over it. False when the encoding is
// neither, the body is corrupt or cannot be read or written: the file then
// keeps the bytes as received and no temporary file stays.
bool DecodeTargetInPlace(const std::string& path, int64_t size, const std::string& encoding);

// True for "gzip" and "deflate" in any letter case.
bool IsDecodedEncoding(const std::string& encoding);
