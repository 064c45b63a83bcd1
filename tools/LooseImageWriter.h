#pragma once
// Loose images by id under an image folder ("<root>\05\123\0512345678.tga"),
// as the client reads them when it runs without packs.
#include <cstdint>
#include <string>
#include <vector>

namespace GameTools {

// An uncompressed 32-bit TGA (BGRA rows, bottom-up) of width x height.
std::vector<uint8_t> EncodeTga(uint16_t width, uint16_t height, const std::vector<uint32_t>& argb);

// Writes `bytes` as the loose file of `id`; returns its path, empty on failure.
std::string WriteLooseImage(const std::string& root, uint32_t id, const std::vector<uint8_t>& bytes);

} // namespace GameTools
