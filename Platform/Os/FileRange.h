#pragma once
// Reads and writes at given offsets of an open C stream, straight through
// its descriptor: one system call each, no seek, no stream buffer, and the
// stream's own position is left alone. For code that moves whole ranges
// between files (a copy through the stream's buffer costs a seek and, for
// small reads, a refill of the buffer per call).
//
// A stream used through these functions is used through them only: its
// buffer would hold bytes they do not see, and they write nothing into it.
// A stream opened for writing that has bytes buffered is flushed first.
// Any thread, for streams it owns; failures are reported by result.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace Os {

// Length of the open file, or -1.
int64_t StreamLength(std::FILE* f);

// Exactly `size` bytes from `offset` (short reads continue); false on a
// failure or when the file ends before.
bool ReadStreamAt(std::FILE* f, uint64_t offset, void* dest, size_t size);

// All `size` bytes at `offset` (short writes continue); false when they did
// not all reach the file.
bool WriteStreamAt(std::FILE* f, uint64_t offset, const void* src, size_t size);

} // namespace Os
