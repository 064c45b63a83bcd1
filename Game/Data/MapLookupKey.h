#pragma once
// The key under which the map look-up tables file an entry: left, top,
// width and height in decimal, then a map name, joined by '_'
// ("10_20_3_4_a"). The whole name is kept whatever its length, so two
// entries of long map names never share a key by being cut.
#include <cstdint>
#include <string>
#include <string_view>

std::string MapLookupKey(int32_t left, int32_t top, int32_t width, int32_t height, std::string_view mapName);
