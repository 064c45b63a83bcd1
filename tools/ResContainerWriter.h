#pragma once
// Writer of ".res" containers (entry table with MD5s, packs copied in) and
// of whole pack folders such as "resource2", where every pack goes into the
// container of its number.
#include <cstdint>
#include <string>
#include <vector>

namespace GameTools {

struct ContainerPack {
  uint32_t pack = 0;
  std::vector<uint8_t> bytes; // the pack's ".mpk" bytes
};

// Container bytes: header (layout flag 1), one used entry per pack in the
// given order followed by `freeEntries` free entries, then the packs.
std::vector<uint8_t> BuildContainer(const std::vector<ContainerPack>& packs, uint32_t freeEntries = 0);

// Writes container `container` of a pack folder ("055.res", "155.res").
bool WriteContainer(const std::string& folder, uint32_t container, const std::vector<ContainerPack>& packs,
                    uint32_t freeEntries = 0);

// Writes every pack into the container of its number; returns the
// container numbers written, or an empty list on failure.
std::vector<uint32_t> WriteResourceFolder(const std::string& folder, const std::vector<ContainerPack>& packs);

} // namespace GameTools
