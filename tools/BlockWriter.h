#pragma once
// Encoders of the stored data of pack records and map bodies: compression
// 0 keeps the bytes as they are, 1 writes one raw deflate stream, 2 an LZMA
// block (5 properties bytes, no end marker).
#include <cstdint>
#include <span>
#include <vector>

namespace GameTools {

enum class BlockCompression : uint8_t { Stored = 0, Deflate = 1, Lzma = 2 };

// Throws std::runtime_error when the codec fails.
std::vector<uint8_t> EncodeBlock(BlockCompression compression, std::span<const uint8_t> raw);

} // namespace GameTools
