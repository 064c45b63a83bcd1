#pragma once
// Block codecs of pack records, packages and map bodies.
//
// Raw deflate: a deflate stream without zlib header or checksum.
// LZMA block: 5 properties bytes (lc/lp/pb byte, dictionary size u32 LE)
// followed by an LZMA stream without end marker; the block does not carry
// its decoded size, so the reader says how many bytes it wants.
#include <cstdint>

// Inflates one raw deflate stream into dest (room *destLength). Returns 0
// (Z_OK) when the stream ended inside the room and stores the decoded length
// in *destLength; otherwise a zlib error code, *destLength unchanged:
// -5 (Z_BUF_ERROR) when the stream did not end within the room or the input,
// -3 (Z_DATA_ERROR) for a damaged stream. Input after the stream's end is
// ignored.
int uncompress_my(uint8_t* dest, uint32_t* destLength, const uint8_t* source, uint32_t sourceLength);

// Inflates one raw deflate stream. *destLength is the room on entry and the
// number of bytes produced on return, also when decoding stopped early, so
// that a caller expecting N bytes checks `ok && *destLength == N`. True only
// when the stream ended inside the room.
bool InflateBlock(const uint8_t* source, uint32_t sourceLength, uint8_t* dest, uint32_t* destLength);

// Decodes an LZMA block into dest, at most *destLength bytes, and stores the
// number produced in *destLength. A block whose stream ends before the room
// is full still succeeds with the shorter length. False for a source shorter
// than the 5 properties bytes, unsupported properties, damaged data or lack
// of memory.
bool LzmaUncompressBlock(const uint8_t* source, uint32_t sourceLength, uint8_t* dest, uint32_t* destLength);

// Why an LZMA block decode stopped. Ended: the decoder produced everything
// the input holds (the input ran out with room to spare, or an end marker
// came). RoomFull: the room filled first, so more output may follow; a
// caller that does not know the decoded size decodes again with more room.
// Failed: as LzmaUncompressBlock's false.
//
// A block without end marker can decode to a few zero bytes more than were
// packed: the range coder's last bytes still allow some zero literals.
enum class LzmaDecodeEnd { Ended, RoomFull, Failed };

// LzmaUncompressBlock that says why it stopped; *destLength is set to the
// bytes produced unless the result is Failed.
LzmaDecodeEnd LzmaDecodeBlock(const uint8_t* source, uint32_t sourceLength, uint8_t* dest, uint32_t* destLength);

// Encodes source as an LZMA block (default level, 1 MiB dictionary, no end
// marker) into dest, room *destLength, and stores the block length there.
// False, with *destLength unchanged, when the encoder fails or the block
// does not fit; LzmaCompressBound gives room that always suffices.
bool LzmaCompressBlock(uint8_t* dest, uint32_t* destLength, const uint8_t* source, uint32_t sourceLength);

// Room for an LZMA block of sourceLength input bytes that is always enough.
uint64_t LzmaCompressBound(uint32_t sourceLength);
